#pragma once

namespace marlet {

// The onboarding's practice dictation.
namespace OnboardingDictationTrial {

// Whether it records the microphone now.
bool isCapturing();
// Whether the practice phase is listening or recognizing.
bool isBusy();
// Whether its practice capture takes a release of the dictation key (which then does nothing else).
bool takesRelease();

} // namespace OnboardingDictationTrial
} // namespace marlet
