#include "tests/support/ChildProgram.hpp"

#include <fstream>
#include <sstream>

namespace marlet::testing {

namespace {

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

std::string ChildProgram::standardOutput() const {
    return contents(stdout_);
}

std::string ChildProgram::standardError() const {
    return contents(stderr_);
}

} // namespace marlet::testing
