#include "onboarding/PermissionsOnboarding.hpp"

namespace marlet::PermissionsOnboarding {

// The onboarding has no window yet: nothing is shown and no first-run model is prepared.
void decideLaunch() {}
void launchModelCheck() {}
bool isPresenting() { return false; }
bool isVoiceModelPending() { return false; }

} // namespace marlet::PermissionsOnboarding
