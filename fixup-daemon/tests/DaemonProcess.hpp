#pragma once

#include "platform/foundation/Process.hpp"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace marlet::testing {

// The real fixup-daemon as a child process with its output in files of `outputFolder`; killed with
// its group when the test lets go of it.
class DaemonProcess {
public:
    DaemonProcess(std::vector<std::string> arguments, platform::Environment::Variables environment,
                  const std::filesystem::path& outputFolder)
        : stdout_(outputFolder / "stdout.txt"), stderr_(outputFolder / "stderr.txt") {
        std::filesystem::create_directories(outputFolder);
        platform::Process::Options options;
        options.executable = FIXUP_DAEMON_PATH;
        options.arguments = std::move(arguments);
        options.environment = std::move(environment);
        options.standardOutput = platform::Process::Stdio::appendTo(stdout_.string());
        options.standardError = platform::Process::Stdio::appendTo(stderr_.string());
        if (auto launched = platform::Process::launch(options)) {
            process_ = std::move(launched->process);
        }
    }

    ~DaemonProcess() {
        if (running()) {
            process_->kill();
            process_->waitUntilExit();
        }
    }

    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    bool running() const { return process_ && process_->isRunning(); }

    // The exit status of a daemon that ends by itself; none when it could not start or was signalled.
    std::optional<int> waitForExit() {
        if (!process_) {
            return std::nullopt;
        }
        const auto termination = process_->waitUntilExit();
        if (termination.reason != platform::Process::Termination::Reason::exit) {
            return std::nullopt;
        }
        return termination.status;
    }

    std::string standardOutput() const { return contents(stdout_); }
    std::string standardError() const { return contents(stderr_); }

private:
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
