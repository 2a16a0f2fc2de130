#pragma once

#include "onboarding/views/OnboardingActions.hpp"

namespace marlet {

class FirstRunVoiceModel;
class OnboardingDictationTrial;
class OnboardingState;
class PermissionsStatus;

// What every part of the tour's window is drawn from: the four observed objects (the views read
// them and are drawn again when they change, and write nothing), the controller's closures and
// whether the tour may move. The colour scheme, the layout direction and reduce motion come from the
// views' environment. The objects outlive the window that shows them.
struct OnboardingViewInputs {
    OnboardingDictationTrial* trial = nullptr;
    OnboardingState* st = nullptr;
    PermissionsStatus* permissions = nullptr;
    FirstRunVoiceModel* model = nullptr;
    OnboardingActions actions;
    bool motionEnabled = true;
};

} // namespace marlet
