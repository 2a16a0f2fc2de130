#pragma once

#include "design/Water.hpp"
#include "models/VoiceModelPreparationPhase.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The first-run voice model's progress bar, 5 points high across the width offered: a glowing fill
// of the fraction done (all of it once the download is in), and while the model is being prepared a
// dot that sweeps along the fill and back, started when the bar comes into view.
struct OnboardingModelProgress {
    static constexpr double height = 5;
    static constexpr double leastFraction = 0.025;
    static constexpr double leastFill = 7;
    static constexpr double dot = 7;
    static constexpr double sweepSeconds = 1.25;
    static constexpr double fillSeconds = 0.28;

    VoiceModelPreparationPhase phase = VoiceModelPreparationPhase::idle;
    double value = 0;
    Water w;

    // The part of the bar filled.
    static double fraction(VoiceModelPreparationPhase phase, double value);
    // Idle, downloading, verifying or loading.
    static bool isPreparing(VoiceModelPreparationPhase phase);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
