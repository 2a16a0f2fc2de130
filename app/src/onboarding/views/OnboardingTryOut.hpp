#pragma once

#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;

// The ready step's try-out of dictation, in two columns the step sets side by side. The key: a large
// keycap of the dictation key that sinks while the practice listens, over a voice wave that wakes
// while the practice is busy.
struct OnboardingTryOutKey {
    static constexpr double width = 176;

    OnboardingViewInputs in;

    ui::View body(ui::Context& context) const;
};

// The practice keycap, 150 by 96 points, amber-rimmed; pressed while the practice listens.
struct OnboardingTryOutKeycap {
    static constexpr ui::Size size{150, 96};

    OnboardingViewInputs in;

    ui::View body(ui::Context& context) const;
};

// The column beside it: the prompt (once the dictation key has been seen, or said to be silent; a
// spinner until then), the practice field with its placeholder while it is empty, and the practice's
// status.
struct OnboardingTryOutColumn {
    static constexpr double transcriptHeight = 104;
    static constexpr std::string_view promptIdentifier = "onboarding-tryout-prompt";
    static constexpr std::string_view spinnerIdentifier = "onboarding-tryout-spinner";
    static constexpr std::string_view placeholderIdentifier = "onboarding-tryout-placeholder";
    static constexpr std::string_view statusIdentifier = "onboarding-tryout-status";

    OnboardingViewInputs in;

    std::string prompt() const;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
