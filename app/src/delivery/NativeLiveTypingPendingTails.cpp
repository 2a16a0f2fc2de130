/*
 * Turns the standing of the focus into one of three outcomes for a waiting tail: keep it, revoke
 * it with a reason, or offer it, with a separate rule for a new capture in the same field.
 */
#include "delivery/NativeLiveTypingPendingTails.hpp"

#include "platform/runtime/Clock.hpp"

namespace marlet::NativeLiveTypingPendingTails {

double clock() {
    return platform::Clock::active().uptime();
}

Decision decision(NativeLiveTypingFocusStanding standing) {
    switch (standing) {
    case NativeLiveTypingFocusStanding::inField:
    case NativeLiveTypingFocusStanding::holdsOurText:
        return Decision::offer();
    case NativeLiveTypingFocusStanding::anotherField:
        return Decision::keep("the next capture is in another field of the same application");
    case NativeLiveTypingFocusStanding::anotherApplication:
        return Decision::keep("the next capture is in another application");
    // Unclear leaves the switch and revokes, so a tail is never kept or offered on a doubtful
    // focus.
    case NativeLiveTypingFocusStanding::unclear:
        break;
    }
    return Decision::revoke(
        "a new capture superseded the pending return: focus could not be told apart from its field");
}

Decision sameFieldDecision(bool anotherDocument, bool fieldConfirmed) {
    // Both flags are needed; another document without a confirmed field still revokes.
    if (anotherDocument && fieldConfirmed) {
        return Decision::keep("the next capture is in another document of the same field");
    }
    return Decision::revoke(std::string(sameFieldReason));
}

} // namespace marlet::NativeLiveTypingPendingTails
