#pragma once

#include <optional>

namespace marlet {

// When a copy whose executable was replaced on disk hands over to the installed copy: not before
// the replacement has settled for 10 s, not while work is busy, at most once a minute after a
// failed start (the failure said at most every 10 min); busy work keeps the tap for at most 10 min
// from the first detection. Times are seconds of system uptime.
struct ExecutableHandoverPolicy {
    static constexpr double settleDelay = 10;
    static constexpr double retryInterval = 60;
    static constexpr double failureLogInterval = 600;
    static constexpr double busyGrace = 600;

    std::optional<double> detectedAt;
    std::optional<double> failedAt;
    std::optional<double> failureLoggedAt;

    // Whether an attempt may go on to start the installed copy.
    bool shouldAttempt(bool busy, double now);
    // Notes a failed start; true when the failure is due to be logged.
    bool recordFailure(double now);
    bool keepsTapWhileBusy(bool busy, double now);
};

} // namespace marlet
