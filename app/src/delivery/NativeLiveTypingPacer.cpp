/*
 * Smooths the gaps between hypotheses into `cadence`, and spreads a cadence over the queued
 * characters.
 */
#include "delivery/NativeLiveTypingPacer.hpp"

#include <algorithm>

namespace marlet {

double NativeLiveTypingPacer::noteArrival(double at) {
    if (lastArrival) {
        const double interval = at - *lastArrival;
        // A gap outside 0.25 to 8 leaves `cadence` alone but still moves `lastArrival`.
        if (interval >= 0.25 && interval <= 8) {
            cadence = 0.65 * cadence + 0.35 * std::clamp(interval, 0.75, 4.0);
        }
    }
    lastArrival = at;
    return at;
}

double NativeLiveTypingPacer::characterDelay(std::size_t queued, double cadence) {
    // Cadence 2 with 50 queued gives 1 / 50 = 0.02; with 10 queued, 0.1 is cut to 0.03.
    const double perCharacter =
        std::max(cadence - 1, 0.18) / static_cast<double>(std::max<std::size_t>(queued, 1));
    return std::clamp(perCharacter, minimumCharacterDelay, maximumCharacterDelay);
}

} // namespace marlet
