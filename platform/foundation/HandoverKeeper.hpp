#pragma once

#include "platform/foundation/Handover.hpp"

#include <string_view>
#include <sys/types.h>

namespace marlet::platform::HandoverKeeper {

// The copy's words to its keeper after it came up: it ran, or it quits in order before that.
inline constexpr std::string_view ranWord = "ran\n";
inline constexpr std::string_view quitsWord = "quits\n";

// What the keeper of a new copy holds: the copy, its words, the old copy it replaces (a descriptor of
// its process where the system has one, and the seconds its end is waited for), and the program to
// start again should the copy not run (-1: none).
struct Held {
    pid_t copy = 0;
    int words = -1;
    int old = -1;
    pid_t oldPid = 0;
    double oldWait = 0;
    int kept = -1;
    Handover::Timing timing;
};

// The keeper's life, in the process the old copy started, which reaps everything below it: relays the
// copy's word that it came up on its standard output, lets go once the copy ran or quits in order, and
// ends everything below it should the copy end, die or hang before that, then becomes the program it
// was given to start again. Asked to end (SIGTERM, SIGINT, SIGHUP), it asks the copy to end, gives it
// a moment to quit in order, then ends everything below it and itself, starting nothing. It never
// returns.
[[noreturn]] void keep(const Held& held);

// Ends every process below this one, in any group or session, and reaps each, until none is left.
// Only a process that reaps what is orphaned below it knows that none escaped.
void endEverythingBelow();

// Whether the process `pid` ended within `seconds`: watched through its descriptor `process` where the
// system gave one (-1: none), else asked after every tenth of a second.
bool endedWithin(int process, pid_t pid, double seconds);

} // namespace marlet::platform::HandoverKeeper
