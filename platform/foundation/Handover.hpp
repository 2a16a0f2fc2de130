#pragma once

#include "platform/foundation/FileDescriptor.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet::platform {

class DispatchQueue;

// A new copy of the application started in the place of a running one, as a handover rather than a
// leap. The new copy runs its launch up to everything that can fail without the single-instance lock
// (the old copy still holds it) and only then says, through a pipe, that it came up; only then may the
// old copy quit. The new copy then waits, in its own launch, for the old one to end before it takes
// the lock and goes on. The relaunch and an update's install both start their new copy so; an
// update's copy runs from where it was staged and moves its bundle into the place once it holds the
// lock, so the bundle at the place is always one that came up.
namespace Handover {

// How the new copy is started: this argument, then the old copy's process identifier, the seconds it
// waits for that copy's end, the file where it leaves a line should the old copy outlive the wait,
// and, for an update, the place its bundle goes.
inline constexpr std::string_view argument = "--take-over-from";
// What the new copy writes on its standard output once it came up.
inline constexpr std::string_view cameUp = "came up\n";
// How long the old copy waits for that, in seconds of the active clock.
inline constexpr double answerSeconds = 10;

struct Start {
    std::filesystem::path executable;
    pid_t old = 0;
    double waitSeconds = 0;
    std::filesystem::path failureFile;
    std::optional<std::filesystem::path> place;
};
// Whether the new copy came up, or why not.
using Told = std::function<void(std::expected<void, std::string>)>;

// Starts the new copy and tells `told` on `queue`, once, whether it came up: it could not be started,
// it ended its output without saying so, or it stayed silent past `answerSeconds`, and it is then
// ended with its group. The calling thread never waits. Whatever its end, the new copy is reaped while
// this process lives, and left running when this process goes.
void start(const Start& start, DispatchQueue& queue, Told told);

// What a copy started as the new one was given, kept from the start of its process on.
class Arrival {
public:
    // Takes the handover's arguments off `arguments`, which keep their first; none for a launch that is
    // no handover, or whose handover arguments do not read (it then goes on as an ordinary launch and
    // says nothing). The old copy is held by a descriptor from here on, before anything is said, so
    // that its process identifier cannot come to name another process by the time it is waited for.
    static std::optional<Arrival> take(std::vector<std::string>& arguments);

    // Says, once, that this copy came up, then waits for the old copy's end, leaving a line in the
    // failure file through the one opener when it outlived the wait. Its standard output then is its
    // error's, which ends the old copy's read. An old copy that is gone already, or no longer reads,
    // is no failure: the launch goes on.
    void comeUp();
    // For an update: where this copy's bundle goes once it holds the lock.
    const std::optional<std::filesystem::path>& place() const { return place_; }

private:
    Arrival() = default;

    std::string name_;
    pid_t old_ = 0;
    FileDescriptor process_{-1};
    bool gone_ = false;
    double wait_ = 0;
    std::filesystem::path failureFile_;
    std::optional<std::filesystem::path> place_;
    bool said_ = false;
};

} // namespace Handover
} // namespace marlet::platform
