/*
 * Compares each screen signature with the one before it and counts the repeats.
 */
#include "common/ScreenParametersFilter.hpp"

#include <utility>

namespace marlet {

bool ScreenParametersFilter::accept(const ScreenGeometrySignature& signature) {
    // With no previous signature the first one counts as a change.
    const bool unchanged = last && *last == signature;
    if (unchanged) {
        ++skipped;
    }
    last = signature;
    return !unchanged;
}

int ScreenParametersFilter::takeSkipped() {
    return std::exchange(skipped, 0);
}

} // namespace marlet
