#pragma once

#include "models/VoiceModelPreparationPhase.hpp"

namespace marlet {

// Whether the tour may go on from its ready screen.
namespace OnboardingReadiness {

// A ready model, or one the person put off, and no practice attempt under way.
constexpr bool canFinish(VoiceModelPreparationPhase modelPhase, bool practiceBusy, bool downloadDeferred) {
    return (modelPhase == VoiceModelPreparationPhase::ready || downloadDeferred) && !practiceBusy;
}

} // namespace OnboardingReadiness
} // namespace marlet
