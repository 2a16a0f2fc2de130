#pragma once

#include "common/InterfaceText.hpp"
#include "models/VoiceModelPreparationPhase.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <cstdint>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The trailing end of the tour's header: how far the first-run voice model has come, with a dot and
// a headline, then its progress and the amounts or the model's name, a failure with a retry link,
// or the hint where to download a model put off. It grows faintly, lit, while the controller draws
// the eye to it.
struct OnboardingModelStatusPanel {
    static constexpr double width = 274;
    static constexpr double attentionScale = 1.018;
    static constexpr double attentionSeconds = 0.18;
    static constexpr std::string_view retryIdentifier = "onboarding-model-retry";

    // What the panel shows of the model and the state.
    struct Reading {
        VoiceModelPreparationPhase phase = VoiceModelPreparationPhase::idle;
        double progress = 0;
        std::int64_t receivedBytes = 0;
        std::int64_t expectedBytes = 0; // below 1: no total size given
        InterfaceText errorText;
        bool deferred = false;
    };

    OnboardingViewInputs in;

    Reading reading() const;
    static std::string headline(const Reading& reading);
    // The line under the progress (the amounts, or the model's name), or beside the retry link.
    static std::string statusLine(const Reading& reading);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
