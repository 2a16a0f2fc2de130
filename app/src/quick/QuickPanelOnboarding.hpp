#pragma once

#include "models/VoiceModelPreparationPhase.hpp"

#include <functional>

namespace marlet {

// What the quick panel shows of the first-run tour, which sits above it: whether a tour waits to be
// brought back, bringing it back, and how far the first-run model has come. The shell wires the
// live answers (shell/OnboardingHooks.cpp). Main thread.
struct QuickPanelOnboarding {
    std::function<bool()> needsResume;
    std::function<void()> resume;
    std::function<VoiceModelPreparationPhase()> firstRunPhase;
    std::function<double()> firstRunProgress;

    static QuickPanelOnboarding live();
};

// The answers the panel uses: the live ones until a test puts its own in their place.
QuickPanelOnboarding& quickPanelOnboarding();

} // namespace marlet
