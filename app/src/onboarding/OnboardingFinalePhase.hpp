#pragma once

namespace marlet {

// The closing magic finale, in the order it plays.
enum class OnboardingFinalePhase { idle, waving, revealing, complete, dissolving };

namespace OnboardingFinale {

// The finale is under way.
constexpr bool isInFlight(OnboardingFinalePhase phase) {
    return phase == OnboardingFinalePhase::waving || phase == OnboardingFinalePhase::revealing;
}
constexpr bool hasRevealed(OnboardingFinalePhase phase) {
    return phase == OnboardingFinalePhase::revealing || phase == OnboardingFinalePhase::complete ||
           phase == OnboardingFinalePhase::dissolving;
}
// The tour shows its own content; in the other phases the finale has the screen.
constexpr bool showsTour(OnboardingFinalePhase phase) {
    return phase == OnboardingFinalePhase::idle || phase == OnboardingFinalePhase::dissolving;
}

} // namespace OnboardingFinale
} // namespace marlet
