#include "input/tap/InputTapActivationPolicy.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

bool InputTapActivationPolicy::evaluate(bool trusted, bool blocked, double now) {
    if (!trusted || blocked) {
        reset();
        return false;
    }
    if (!eligibleSince) {
        eligibleSince = now;
    }
    const bool allowed = now - *eligibleSince >= settleDelay && now >= retryAfter;
    isSettling = !allowed;
    return allowed;
}

double InputTapActivationPolicy::noteFailure(double now) {
    failures = std::min(failures + 1, maxFailures);
    retryAfter = now + std::min(std::pow(2.0, failures), maxBackOff);
    return retryAfter;
}

void InputTapActivationPolicy::noteSuccess() {
    retryAfter = 0;
    failures = 0;
}

void InputTapActivationPolicy::reset() {
    *this = InputTapActivationPolicy{};
}

} // namespace marlet
