#pragma once

#include <optional>

namespace marlet {

// When a copy whose executable was replaced on disk hands over to the installed copy: not before
// the replacement has settled for 10 s, not while work is busy, and after a copy that did not come up
// only after a pause that starts at 60 s and doubles with each further failure, up to an hour, so a
// broken installed copy is not started every minute; the failure is told once. Busy work keeps the tap
// for at most 10 min from the first detection. Times are seconds of system uptime.
struct ExecutableHandoverPolicy {
    static constexpr double settleDelay = 10;
    static constexpr double retryInterval = 60;
    static constexpr double longestPause = 3600;
    static constexpr double busyGrace = 600;

    std::optional<double> detectedAt;
    std::optional<double> failedAt;
    int failures = 0;

    // Whether an attempt may go on to start the installed copy.
    bool shouldAttempt(bool busy, double now);
    // Notes a copy that did not come up; true for the first one, the one that is told.
    bool recordFailure(double now);
    // How long after the last failure the next attempt waits.
    double pause() const;
    bool keepsTapWhileBusy(bool busy, double now);
};

} // namespace marlet
