#pragma once

#include "onboarding/OnboardingStep.hpp"
#include "onboarding/PermissionsStatus.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// The tour's accessibility request: the system's dialog once, System Settings' Accessibility page
// after that; and, when the trust arrives, whether the tour comes back to the front. Main thread.
namespace AccessibilityRequest {

struct Effects {
    // The event taps go down before any accessibility change.
    std::function<void()> takeTapsDown;
    // The trust question; with the prompt it raises the system's dialog.
    std::function<bool(bool prompt)> trusted;
    std::function<void()> openAccessibilityPane;
    std::function<void()> recordRequestBreadcrumb;

    static Effects live();
};

// Where the tour stands when the trust arrives.
struct TourSituation {
    OnboardingStep step = OnboardingStep::welcome;
    bool activeFlow = false;
    bool previewing = false;
    bool magicRunning = false;
    bool windowVisible = false; // it exists, shows and is not miniaturised
    bool permissionsOnlyComplete = false;
    std::optional<std::string> frontmostBundleID;
};

// Already trusted: only a refresh. Otherwise opens the pane once the prompt was used, or raises the
// prompt after remembering it, and notes the hand-off in `status`.
void request(PermissionsStatus& status, const Effects& effects = Effects::live());

// The grant callback's rule: with a hand-off raised, logs whether the tour comes back and answers
// true when it must; without one the tour never moves and nothing is logged.
bool grantArrived(PermissionsStatus::Handoff raised, const TourSituation& tour);

} // namespace AccessibilityRequest
} // namespace marlet
