/*
 * Runs one program as a child process with its output going to two files, so a test can read what
 * was printed at any moment, also after the child has ended. A failed launch leaves `process_`
 * null, which `running` and `waitForExit` check for. The output methods read the files afresh on
 * each call, and the wait for the port polls through them.
 */
#include "tests/support/ChildProgram.hpp"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace marlet::testing {

namespace {

// A missing or empty file gives an empty string, so asking before the child has printed anything
// is no error.
std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

} // namespace

ChildProgram::ChildProgram(const std::string& executable, std::vector<std::string> arguments,
                           platform::Environment::Variables environment,
                           const std::filesystem::path& outputFolder)
    : stdout_(outputFolder / "stdout.txt"), stderr_(outputFolder / "stderr.txt") {
    std::filesystem::create_directories(outputFolder);
    platform::Process::Options options;
    options.executable = executable;
    options.arguments = std::move(arguments);
    options.environment = std::move(environment);
    options.standardOutput = platform::Process::Stdio::appendTo(stdout_.string());
    options.standardError = platform::Process::Stdio::appendTo(stderr_.string());
    if (auto launched = platform::Process::launch(options)) {
        process_ = std::move(launched->process);
    }
}

ChildProgram::~ChildProgram() {
    // False for a child that never started, so `process_` is not null inside. The wait after the
    // kill keeps the child from outliving this object.
    if (running()) {
        process_->kill();
        process_->waitUntilExit();
    }
}

bool ChildProgram::running() const {
    return process_ && process_->isRunning();
}

std::optional<platform::Process::Termination> ChildProgram::waitForExit() {
    if (!process_) {
        return std::nullopt;
    }
    return process_->waitUntilExit();
}

int ChildProgram::waitForListeningPort() const {
    // Waits on another process, not on a timing under test: the bound only ends a broken run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string printed = standardOutput();
        // The line break must be there too, or a port caught half written would be read short: 41
        // of "listening 41873". The 10 below is the length of "listening ".
        if (const auto line = printed.find("listening ");
            line != std::string::npos && printed.find('\n', line) != std::string::npos) {
            return std::stoi(printed.substr(line + 10));
        }
        if (!running()) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

std::string ChildProgram::standardOutput() const {
    return contents(stdout_);
}

std::string ChildProgram::standardError() const {
    return contents(stderr_);
}

} // namespace marlet::testing
