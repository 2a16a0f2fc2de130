#include "accessibility/AXAccessibilityWakePolicy.hpp"

namespace marlet {

AXAccessibilityWakePolicy::Backend
AXAccessibilityWakePolicy::fromPrincipalClass(const std::optional<std::string>& principalClass) {
    return principalClass == "BrowserCrApplication" ? Backend::chromium : Backend::manual;
}

std::string_view AXAccessibilityWakePolicy::attribute(Backend backend) {
    return backend == Backend::chromium ? "AXEnhancedUserInterface" : "AXManualAccessibility";
}

AXAccessibilityWakePolicy::Result AXAccessibilityWakePolicy::resultFor(std::int32_t axError) {
    switch (axError) {
    case 0:
        return Result::accepted;
    case -25211: // API disabled
    case -25204: // cannot complete
        return Result::retryableFailure;
    case -25205: // attribute unsupported
        return Result::unsupported;
    default:
        return Result::permanentFailure;
    }
}

bool AXAccessibilityWakePolicy::beginAttempt(bool trusted, double now) {
    if (!trusted || pending || requested || stopped || attempts >= maxAttempts || now < nextAttempt) {
        return false;
    }
    ++attempts;
    pending = true;
    return true;
}

void AXAccessibilityWakePolicy::record(Result result, double now) {
    if (!pending) {
        return;
    }
    pending = false;
    switch (result) {
    case Result::accepted:
        requested = true;
        break;
    case Result::unsupported:
        (backend == Backend::chromium ? requested : stopped) = true;
        break;
    case Result::retryableFailure:
        nextAttempt = now + retryDelay;
        break;
    case Result::permanentFailure:
        stopped = true;
        break;
    }
}

void AXAccessibilityWakePolicy::rearm() {
    if (pending || requested) {
        return;
    }
    attempts = 0;
    stopped = false;
}

} // namespace marlet
