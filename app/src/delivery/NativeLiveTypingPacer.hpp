#pragma once

#include <cstddef>
#include <optional>

namespace marlet {

// How fast live typing types: the interval between hypotheses, smoothed, sets the delay per queued
// character. Main thread.
struct NativeLiveTypingPacer {
    static constexpr double minimumCharacterDelay = 0.006;
    static constexpr double maximumCharacterDelay = 0.03;

    double cadence = 2.0;
    std::optional<double> lastArrival;

    // A hypothesis arrived at the uptime, which it answers.
    double noteArrival(double at);
    static double characterDelay(std::size_t queued, double cadence);
};

} // namespace marlet
