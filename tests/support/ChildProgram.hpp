#pragma once

#include "platform/foundation/Process.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace marlet::testing {

// A real program started as a child process, its standard output and error going to files of
// `outputFolder`; killed with its group when the test lets go of it.
class ChildProgram {
public:
    ChildProgram(const std::string& executable, std::vector<std::string> arguments,
                 platform::Environment::Variables environment, const std::filesystem::path& outputFolder);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool running() const;
    // The child; none when it could not be started.
    platform::Process* process() const { return process_.get(); }
    // How the child ended; none when it could not be started.
    std::optional<platform::Process::Termination> waitForExit();

    // The port of the first "listening <port>" line on its standard output, waiting for it in real
    // time; 0 when the child ends or a minute passes first (its standard error says why).
    int waitForListeningPort() const;

    std::string standardOutput() const;
    std::string standardError() const;

private:
    std::filesystem::path stdout_;
    std::filesystem::path stderr_;
    std::shared_ptr<platform::Process> process_;
};

} // namespace marlet::testing
