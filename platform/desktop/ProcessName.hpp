#pragma once

#include <optional>
#include <string>

namespace marlet::platform {

class Workspace;

// The name the system gives a process by its id (proc_name): on the stand-in desktop a stand-in
// application's executable or, without one, its name; otherwise the kernel's name of a real process
// (/proc/<pid>/comm). None for an id that names no process.
std::optional<std::string> processName(const Workspace& workspace, int pid);

} // namespace marlet::platform
