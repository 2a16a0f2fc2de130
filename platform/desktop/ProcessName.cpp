/*
 * Finds a process name by asking the workspace first and reading /proc only for ids the workspace
 * does not know.
 */
#include "platform/desktop/ProcessName.hpp"

#include "platform/desktop/Workspace.hpp"

#include <filesystem>
#include <fstream>

namespace marlet::platform {

std::optional<std::string> processName(const Workspace& workspace, int pid) {
    if (workspace.app(pid)) {
        auto running = workspace.runningApplication(pid);
        if (running && running->executablePath) {
            return std::filesystem::path(*running->executablePath).filename().string();
        }
        // A workspace application with neither a path nor a name ends here with none, without
        // trying /proc.
        return running ? running->localizedName : std::nullopt;
    }
    if (pid <= 0) {
        return std::nullopt;
    }
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    // A comm file that could not be opened also fails this read.
    if (!std::getline(comm, name) || name.empty()) {
        return std::nullopt;
    }
    return name;
}

} // namespace marlet::platform
