/*
 * Turns drops in the microphone's channel count into a timed offer. observe arms releasedAt, which
 * tick exchanges for offeredAt and later clears.
 */
#include "meetings/capture/MeetingCallEnd.hpp"

namespace marlet {

MeetingCallEnd::Action MeetingCallEnd::observe(std::uint32_t now, int count, double at) {
    const bool offered = isOffered();
    if (!device || *device != now || count > channels) {
        if (!device || *device != now) {
            device = now;
        }
        channels = count;
        since = at;
        releasedAt.reset();
        offeredAt.reset();
        return offered ? Action::withdraw : Action::nothing;
    }
    if (count == channels) {
        return Action::nothing;
    }
    // A further quick drop keeps the armed release: after 3 channels since 0 s, a drop to 2 at 12
    // s arms it, one to 1 at 13 s lasted only 1 s, and the offer still comes at 15 s.
    const double lasted = at - since;
    channels = count;
    since = at;
    if (lasted >= stableSeconds && !offered) {
        releasedAt = at;
    }
    return Action::nothing;
}

MeetingCallEnd::Action MeetingCallEnd::tick(double at) {
    if (releasedAt && at - *releasedAt >= offerDelay) {
        releasedAt.reset();
        offeredAt = at;
        return Action::offer;
    }
    if (offeredAt && at - *offeredAt >= offerSeconds) {
        offeredAt.reset();
        return Action::withdraw;
    }
    return Action::nothing;
}

MeetingCallEnd::Action MeetingCallEnd::reset() {
    const bool offered = isOffered();
    *this = MeetingCallEnd{};
    return offered ? Action::withdraw : Action::nothing;
}

} // namespace marlet
