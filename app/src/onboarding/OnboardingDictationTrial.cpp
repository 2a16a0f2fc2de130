#include "onboarding/OnboardingDictationTrial.hpp"

namespace marlet {

// There is no practice dictation yet.
bool OnboardingDictationTrial::isCapturing() {
    return false;
}

bool OnboardingDictationTrial::isBusy() {
    return false;
}

} // namespace marlet
