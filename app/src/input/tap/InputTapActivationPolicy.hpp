#pragma once

#include <optional>

namespace marlet {

// When a keyboard tap may be installed: once the conditions for it (trusted, nothing blocking) have
// held without a break for 1 s, and after a failed install or re-enable not before a back-off of 2,
// 4, 8, 16 and then 30 s. Times are system uptime. Main thread.
struct InputTapActivationPolicy {
    static constexpr double settleDelay = 1.0;
    static constexpr int maxFailures = 5;
    static constexpr double maxBackOff = 30;

    std::optional<double> eligibleSince;
    double retryAfter = 0;
    int failures = 0;
    bool isSettling = false; // eligible but not yet allowed

    bool evaluate(bool trusted, bool blocked, double now);
    // Returns the new `retryAfter`.
    double noteFailure(double now);
    void noteSuccess();
    void reset();
};

} // namespace marlet
