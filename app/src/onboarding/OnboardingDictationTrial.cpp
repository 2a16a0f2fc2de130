#include "onboarding/OnboardingDictationTrial.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

OnboardingDictationTrial& OnboardingDictationTrial::shared() {
    return platform::Platform::current().shared<OnboardingDictationTrial>();
}

// The onboarding has no practice dictation yet.
bool OnboardingDictationTrial::isBusy() const {
    return false;
}

} // namespace marlet
