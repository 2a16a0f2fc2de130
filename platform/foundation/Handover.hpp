#pragma once

#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/RawValues.hpp"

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
//
// The process the old copy starts is the new copy's keeper: at its entry it makes itself the reaper of
// everything below it and runs the copy in a child, so every process the copy starts, in any group or
// session, stays below it, double forks and all; no cgroup an unprivileged user may not have is needed.
// It relays the copy's word that it came up and then holds it until it ran. Should the copy end, die
// or hang before that, the keeper ends everything below it, waits for the old copy's end, and becomes
// the program it was given to start again (the old copy's own), so a Marlet runs at every moment.
namespace Handover {

// How the new copy is started: this argument, then the old copy's process identifier, the seconds it
// waits for that copy's end, the file where it leaves a line should the old copy outlive the wait,
// and, for an update, the place its bundle goes. Its descriptor 3, when open on an executable file,
// is the program its keeper starts again should it not run.
inline constexpr std::string_view argument = "--take-over-from";
// What the new copy writes on its standard output once it came up.
inline constexpr std::string_view cameUp = "came up\n";
// How long the old copy waits for that, in seconds of the active clock.
inline constexpr double answerSeconds = 10;
// How long the old copy waits for the keeper of a copy that did not come up to end it, before it
// kills the keeper's group itself.
inline constexpr double endingGrace = 2;

// What counts as a launch that ran, said here once: the launch ran its last step, its launch line
// written on the way, and then ran on for `quietSpell` seconds, in order. Until then its keeper holds the new copy, and an update keeps the
// version it replaced beside the bundle. A copy that has not run `ranWithin` seconds after it came up
// hangs, for its keeper.
struct Timing {
    double quietSpell = 20;
    double ranWithin = 120;
};

struct Start {
    std::filesystem::path executable;
    pid_t old = 0;
    double waitSeconds = 0;
    std::filesystem::path failureFile;
    std::optional<std::filesystem::path> place;
    // What the keeper starts again should the new copy not run; none: nothing is.
    std::optional<std::filesystem::path> kept = std::nullopt;
};
// Whether the new copy came up, or why not.
using Told = std::function<void(std::expected<void, std::string>)>;

// Starts the new copy's keeper and tells `told` on `queue`, once, whether the copy came up: it could
// not be started, it ended its output without saying so, or it stayed silent past `answerSeconds`,
// and its keeper is then asked to end everything below it (its group killed after `endingGrace`
// should it not). The calling thread never waits. `kept` is opened here, so that what is started
// again is the program as it is now, wherever an update moves it. Whatever its end, the keeper is
// reaped while this process lives, and left running when this process goes.
void start(const Start& start, DispatchQueue& queue, Told told);

// How a new copy that came up ended before it ran, as its keeper saw it: the keeper starts its program
// again with these arguments.
struct Failure {
    enum class Kind { ended, signalled, hung };

    static constexpr std::string_view argument = "--after-failed-copy";

    static constexpr RawValues<Kind, 3> kindNames{
        {{{Kind::ended, "ended"}, {Kind::signalled, "signalled"}, {Kind::hung, "hung"}}}};

    Kind kind = Kind::ended;
    // The exit status, the signal, or the seconds it was given.
    int code = 0;

    bool operator==(const Failure&) const = default;
    // In the log's words: "it ended with status 1", "it died of signal 11", "it had not run 120 s
    // after it came up".
    std::string description() const;
    // The arguments after the program's name.
    std::vector<std::string> arguments() const;
    // Takes them off `arguments`, which keep their first; none for a launch without them, or with
    // ones that do not read.
    static std::optional<Failure> take(std::vector<std::string>& arguments);
};

// What a copy started as the new one was given, kept from the start of its process on.
class Arrival {
public:
    // Takes the handover's arguments off `arguments`, which keep their first; none for a launch that is
    // no handover, or whose handover arguments do not read (it then goes on as an ordinary launch and
    // says nothing). The old copy is held by a descriptor from here on, before anything is said, so
    // that its process identifier cannot come to name another process by the time it is waited for.
    // Here, while the process has one thread, it splits into the keeper, which never returns from this,
    // and the copy, which does.
    static std::optional<Arrival> take(std::vector<std::string>& arguments, const Timing& timing = {});

    // Says, once, that this copy came up, then waits for the old copy's end, leaving a line in the
    // failure file through the one opener when it outlived the wait. An old copy that is gone already,
    // or no longer reads, is no failure: the launch goes on.
    void comeUp();
    // Once the launch ran: the keeper lets go of this copy and ends.
    void ran();
    // Before a quit in order that comes before the launch ran: the keeper lets go and starts nothing.
    void quits();
    // For an update: where this copy's bundle goes once it holds the lock.
    const std::optional<std::filesystem::path>& place() const { return place_; }

private:
    Arrival() = default;
    void say(std::string_view word);

    std::string name_;
    pid_t old_ = 0;
    FileDescriptor process_{-1};
    bool gone_ = false;
    double wait_ = 0;
    std::filesystem::path failureFile_;
    std::optional<std::filesystem::path> place_;
    // Where the copy's words go: its keeper, or the old copy itself where no keeper could be made.
    FileDescriptor words_{-1};
    bool said_ = false;
};

} // namespace Handover
} // namespace marlet::platform
