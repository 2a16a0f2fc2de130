#pragma once

#include "onboarding/OnboardingFinalePhase.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <string_view>

namespace marlet {

namespace ui = platform::ui;

// The tour window's whole content on its fixed canvas, shrunk to the viewport's scale about its
// centre and laid out right to left for such an interface language: the backdrop, the header, the
// current step, the footer with the step indicator, and the window's own buttons, in a rounded card.
// It keeps nothing of its own; every control reaches the controller through the inputs' actions.
// While the magic finale plays, the chrome fades away and the step stops reacting; once the finale
// dissolves, the chrome is back and the whole canvas fades with the dissolve.
struct OnboardingView {
    static constexpr double cornerRadius = 28;
    // How long the header, the footer and the window buttons take to come and go with the finale.
    static constexpr double finaleFadeSeconds = 0.42;
    static constexpr std::string_view stepAreaIdentifier = "onboarding-step-area";

    OnboardingViewInputs in;
    OnboardingViewport viewport;

    // The finale's table: the header, the footer and the window buttons show while idle and while
    // dissolving; the step takes input only while idle; the dissolve applies only while dissolving.
    static bool showsChrome(OnboardingFinalePhase phase);
    static bool stepAreaEnabled(OnboardingFinalePhase phase);
    static double dissolveProgress(OnboardingFinalePhase phase, double progress);

    ui::View header() const;
    ui::View stepContent() const;
    ui::View footer() const;
    ui::View stepIndicator() const;
    ui::View windowControlsOverlay() const;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
