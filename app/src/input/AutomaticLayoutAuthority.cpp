/*
 * Hands out a numbered grant in begin() and redeems it at most once in confirm(). Key changes,
 * suppression and invalidate() raise the generation and drop the pending grant, so an older number
 * no longer matches.
 */
#include "input/AutomaticLayoutAuthority.hpp"

#include <algorithm>

namespace marlet {

std::optional<std::int64_t> AutomaticLayoutAuthority::begin(platform::Date now,
                                                            std::optional<std::string> expectedSourceID) {
    if (leftCommandDown || now < suppressUntil) {
        return std::nullopt;
    }
    ++generation;
    pendingGeneration = generation;
    pendingExpectedSourceID = std::move(expectedSourceID);
    return generation;
}

bool AutomaticLayoutAuthority::confirm(std::int64_t grantedGeneration, platform::Date now,
                                       const std::optional<std::string>& currentSourceID) {
    // A refusal here leaves the pending grant in place, so a stale number cannot use up a newer
    // one.
    if (pendingGeneration != grantedGeneration || leftCommandDown || now < suppressUntil) {
        return false;
    }
    const bool matches = !pendingExpectedSourceID || currentSourceID == pendingExpectedSourceID;
    // The grant is spent even when the source differs.
    pendingGeneration.reset();
    pendingExpectedSourceID.reset();
    return matches;
}

void AutomaticLayoutAuthority::setLeftCommand(bool down, platform::Date now, double grace) {
    invalidate();
    leftCommandDown = down;
    extendSuppression(down ? now : now + grace);
}

void AutomaticLayoutAuthority::suppress(platform::Date now, double seconds) {
    invalidate();
    extendSuppression(now + seconds);
}

void AutomaticLayoutAuthority::invalidate() {
    ++generation;
    pendingGeneration.reset();
    pendingExpectedSourceID.reset();
}

void AutomaticLayoutAuthority::extendSuppression(platform::Date until) {
    // Keeps the later end: with suppression until 12, a release at 11 with grace 0.5 still leaves
    // 12.
    suppressUntil = std::max(suppressUntil, until);
}

} // namespace marlet
