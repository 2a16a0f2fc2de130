#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Opening the application again once this process has ended.
namespace marlet::AppRelaunch {

inline constexpr std::string_view openTool = "/usr/bin/open";
inline constexpr int waitSteps = 200;

// $1 the process to wait for, $2 the bundle, $3 the open tool, $4 the number of 0.1 s waits, $5 the
// bundle's executable, started with the open tool's arguments where that tool does not exist.
std::string_view waitScript();

// Starts a shell that waits for the process `pid` to end (at most `steps` waits of 0.1 s) and then
// opens a new instance of the bundle. Does not wait for it; the shell outlives this process.
// False, after a log line, when the shell could not be started.
bool start(const std::filesystem::path& bundle, int pid, const std::string& openTool, int steps);

} // namespace marlet::AppRelaunch
