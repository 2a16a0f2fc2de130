#include "onboarding/OnboardingDictationTrial.hpp"

namespace marlet {

// There is no practice dictation yet.
bool OnboardingDictationTrial::isCapturing() {
    return false;
}

} // namespace marlet
