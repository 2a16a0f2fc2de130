#pragma once

#include <filesystem>

// Opening the application again once this process has ended.
namespace marlet::AppRelaunch {

inline constexpr int waitSteps = 200;

// Starts a shell that waits for the process `pid` to end (at most `steps` waits of 0.1 s) and then
// starts the bundle's own executable, as this platform opens an application, never a program found
// at a fixed path of the host (another system's opener there may be anything a package put in its
// place). Does not wait for it; the shell outlives this process. Says yes only for what can run now:
// false, after a log line, when the bundle names no executable, when what its links lead to is
// missing, no regular file or not executable, or when the shell could not be started. The caller
// then keeps the app running.
bool start(const std::filesystem::path& bundle, int pid, int steps);

// Where the waiting shell writes one line when the executable does not start after the wait (the
// bundle moved, or was replaced by what cannot run): "relaunch-failure.log" beside the app log, made
// empty and private by `start`.
std::filesystem::path failureFile();
// At launch: each line the shell left there goes into the log, and the file goes.
void logFailedStarts();

} // namespace marlet::AppRelaunch
