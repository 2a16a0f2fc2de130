#include "input/tap/ExecutableHandoverPolicy.hpp"

namespace marlet {

bool ExecutableHandoverPolicy::shouldAttempt(bool busy, double now) {
    if (!detectedAt) {
        detectedAt = now;
    }
    return now - *detectedAt >= settleDelay && (!failedAt || now - *failedAt >= retryInterval) && !busy;
}

bool ExecutableHandoverPolicy::recordFailure(double now) {
    failedAt = now;
    if (failureLoggedAt && now - *failureLoggedAt < failureLogInterval) {
        return false;
    }
    failureLoggedAt = now;
    return true;
}

bool ExecutableHandoverPolicy::keepsTapWhileBusy(bool busy, double now) {
    if (!detectedAt) {
        detectedAt = now;
    }
    return busy && now - *detectedAt < busyGrace;
}

} // namespace marlet
