#include "input/tap/ExecutableHandoverPolicy.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

bool ExecutableHandoverPolicy::shouldAttempt(bool busy, double now) {
    if (!detectedAt) {
        detectedAt = now;
    }
    return now - *detectedAt >= settleDelay && (!failedAt || now - *failedAt >= pause()) && !busy;
}

bool ExecutableHandoverPolicy::recordFailure(double now) {
    failedAt = now;
    return ++failures == 1;
}

double ExecutableHandoverPolicy::pause() const {
    return failures == 0 ? 0 : std::min(longestPause, retryInterval * std::exp2(failures - 1));
}

bool ExecutableHandoverPolicy::keepsTapWhileBusy(bool busy, double now) {
    if (!detectedAt) {
        detectedAt = now;
    }
    return busy && now - *detectedAt < busyGrace;
}

} // namespace marlet
