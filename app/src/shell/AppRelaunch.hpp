#pragma once

#include <filesystem>

// Opening the application again once this process has ended.
namespace marlet::AppRelaunch {

inline constexpr int waitSteps = 200;

// Starts a shell that waits for the process `pid` to end (at most `steps` waits of 0.1 s) and then
// opens a new instance of the bundle, as this platform opens an application: its own executable,
// never a program found at a fixed path of the host (another system's opener there may be anything
// a package put in its place). Does not wait for it; the shell outlives this process. False, after
// a log line, when the bundle names no executable or the shell could not be started.
bool start(const std::filesystem::path& bundle, int pid, int steps);

} // namespace marlet::AppRelaunch
