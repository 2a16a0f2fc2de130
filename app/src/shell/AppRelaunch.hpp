#pragma once

#include <filesystem>
#include <string>

namespace marlet::AppRelaunch {

// Starts a shell that waits for the process `pid` to end (at most `steps` waits of 0.1 s) and then
// has `opener` open a new instance of the bundle. Does not wait for it; the shell outlives this
// process. False, after a log line, when the shell could not be started.
bool relaunch(const std::filesystem::path& bundle, int pid, const std::string& opener, int steps);

} // namespace marlet::AppRelaunch
