/*
 * Starts the server binary for a test, waits for its first answer and gives access to its output
 * files and exit. A test constructs it, calls waitUntilAnswering and goes on only if that returns
 * true. A failed launch does not throw but leaves process_ empty.
 */
#pragma once

#include "platform/foundation/Process.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace marlet::testing {

// The real whisper-server as a child process with its output in files of `outputFolder`; killed
// when the test lets go of it.
class WhisperServerProcess {
public:
    WhisperServerProcess(std::vector<std::string> arguments, platform::Environment::Variables environment,
                         const std::filesystem::path& outputFolder)
        : stdout_(outputFolder / "stdout.txt"), stderr_(outputFolder / "stderr.txt") {
        // The folder has to exist before the launch, which directs the child's output into files
        // there.
        std::filesystem::create_directories(outputFolder);
        platform::Process::Options options;
        options.executable = WHISPER_SERVER_PATH;
        options.arguments = std::move(arguments);
        options.environment = std::move(environment);
        // Appending means that a second server started with the same folder adds to the first
        // one's output.
        options.standardOutput = platform::Process::Stdio::appendTo(stdout_.string());
        options.standardError = platform::Process::Stdio::appendTo(stderr_.string());
        if (auto launched = platform::Process::launch(options)) {
            process_ = std::move(launched->process);
        }
    }

    ~WhisperServerProcess() {
        if (process_ && process_->isRunning()) {
            // Waiting after the kill makes sure the child is gone, its port with it, before the
            // test goes on.
            process_->kill();
            process_->waitUntilExit();
        }
    }

    WhisperServerProcess(const WhisperServerProcess&) = delete;
    WhisperServerProcess& operator=(const WhisperServerProcess&) = delete;

    // Needs a successful launch, as does waitForExit: both dereference process_ untested.
    platform::Process& process() { return *process_; }

    // Polls the root path, as the app's readiness probe does, until it answers or the server ends.
    bool waitUntilAnswering(int port) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        httplib::Client client("127.0.0.1", port);
        // A server that exits early, for example over a bad model file, ends the loop at once and
        // not after the full 20 seconds. A refused connection only means another try 10 ms later.
        while (process_ && process_->isRunning() && std::chrono::steady_clock::now() < deadline) {
            if (const auto answer = client.Get("/"); answer && answer->status == 200) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    platform::Process::Termination waitForExit() { return process_->waitUntilExit(); }

    std::string standardOutput() const { return contents(stdout_); }
    std::string standardError() const { return contents(stderr_); }

private:
    // Reads the file anew on each call, so text captured while the server runs may still grow; the
    // output is complete only after waitForExit. A file that cannot be opened reads as empty.
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream out;
        out << file.rdbuf();
        return out.str();
    }

    std::filesystem::path stdout_;
    std::filesystem::path stderr_;
    std::shared_ptr<platform::Process> process_;
};

} // namespace marlet::testing
