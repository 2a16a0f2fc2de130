#include "onboarding/PermissionsOnboarding.hpp"

namespace marlet::PermissionsOnboarding {

// Least body: the onboarding has no window yet: nothing is shown, no first-run model is prepared, no setup
// runs and nothing waits for the keyboard tap.
void decideLaunch() {}
// Least body: without its window the onboarding takes no press, and without a first-run model the
// voice model never holds a press back.
bool takesDictationPress(bool) {
    return false;
}
bool voiceModelNotReady() {
    return false;
}
void launchModelCheck() {}
bool isPresenting() {
    return false;
}
bool isVoiceModelPending() {
    return false;
}
bool isKeyWindowActive() {
    return false;
}
bool isFlowActive() {
    return false;
}
bool isFirstLaunchSetupRunning() {
    return false;
}
void handlePermissionsGranted() {}
void handlePracticeKey(bool) {}

} // namespace marlet::PermissionsOnboarding
