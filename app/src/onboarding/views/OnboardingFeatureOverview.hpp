#pragma once

#include "onboarding/views/OnboardingFeatureTile.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The ready step's last card: what else the app can do, as one row of six feature tiles, and that
// all of it is switched on in the settings. It only informs; nothing in it acts.
struct OnboardingFeatureOverview {
    static constexpr std::string_view identifier = "onboarding-feature-overview";

    // Always the six, in order; only the layout fix can be unavailable, and only the clipboard's tint
    // follows the palette.
    static std::vector<OnboardingFeature> features(const Water& text);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
