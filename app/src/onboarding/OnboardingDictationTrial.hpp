#pragma once

namespace marlet {

// The onboarding's practice dictation.
namespace OnboardingDictationTrial {

// Whether it records the microphone now.
bool isCapturing();

} // namespace OnboardingDictationTrial
} // namespace marlet
