#pragma once

#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string>

namespace marlet {

namespace ui = platform::ui;

// The welcome step's worked example: a dictation into a note as the demo timeline plays it, with a
// cursor after the text while it is being recognised and a strip that tells the phase in words, in
// the warm accent until the example is done.
struct OnboardingVoiceDemoCard {
    static constexpr double width = 422;
    static constexpr std::string_view cursor = "▍";

    OnboardingViewInputs in;

    // The dictated text as it shows now.
    std::string shownText() const;
    std::string statusText() const;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
