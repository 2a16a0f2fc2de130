#include "onboarding/OnboardingDictationTrial.hpp"

namespace marlet {

// Least body: there is no practice dictation yet.
bool OnboardingDictationTrial::isCapturing() {
    return false;
}

bool OnboardingDictationTrial::isBusy() {
    return false;
}

// Least body: without a practice capture no release is taken.
bool OnboardingDictationTrial::takesRelease() {
    return false;
}

} // namespace marlet
