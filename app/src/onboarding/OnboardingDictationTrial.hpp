#pragma once

namespace marlet {

// The practice dictation of the onboarding.
class OnboardingDictationTrial {
public:
    static OnboardingDictationTrial& shared();
    // True while the practice phase is listening or recognizing.
    bool isBusy() const;
};

} // namespace marlet
