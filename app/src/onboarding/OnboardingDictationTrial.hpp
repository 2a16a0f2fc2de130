#pragma once

namespace marlet {

// The onboarding's practice dictation.
namespace OnboardingDictationTrial {

// Whether it records the microphone now.
bool isCapturing();
// Whether the practice phase is listening or recognizing.
bool isBusy();

} // namespace OnboardingDictationTrial
} // namespace marlet
