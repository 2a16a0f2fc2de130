#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

// Opening the application again in the place of this process, as a handover (platform::Handover): the
// bundle's own executable is started as a new copy first, and this process goes only once it said it
// came up, which it says once its launch has passed everything that can fail without the
// single-instance lock; the new copy waits for this one's end before it takes the lock and goes on.
// Should the new copy end, die or hang before its launch ran, its keeper ends all it started and
// starts this process's own program again.
namespace marlet::AppRelaunch {

inline constexpr int waitSteps = 200;
inline constexpr double stepSeconds = 0.1;
// The program of this process, as the system names it to the process itself: what the keeper starts
// again, even once an update or an install has moved or replaced it on disk.
inline constexpr std::string_view thisProgram = "/proc/self/exe";

// Starts the bundle's own executable as the new copy of the process `pid`, which it waits for at most
// `steps` steps of 0.1 s, never a program found at a fixed path of the host (another system's opener
// there may be anything a package put in its place), and tells `told` on the main queue whether it
// came up; the caller's thread never waits for it. No, after a log line, when the bundle names no
// executable, when what its links lead to is missing, no regular file or not executable, or when the
// new copy could not be started or did not say it came up (it is then ended). The caller then keeps
// the app running. With `place`, the new copy is an update's, run from where it was staged: its bundle
// goes to `place` once it holds the lock. `kept` is what the new copy's keeper starts again should that
// copy not run (thisProgram, for the app); none, nothing is.
void start(const std::filesystem::path& bundle, int pid, int steps,
           const std::optional<std::filesystem::path>& kept, std::function<void(bool cameUp)> told,
           const std::optional<std::filesystem::path>& place = std::nullopt);

// Where a new copy leaves one line when the copy it replaces still ran after its wait:
// "relaunch-failure.log" beside the app log, written through the one opener.
std::filesystem::path failureFile();
// At launch: each line a new copy left there goes into the log, and the file goes.
void logFailedStarts();

} // namespace marlet::AppRelaunch
