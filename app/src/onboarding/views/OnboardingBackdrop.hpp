#pragma once

#include "onboarding/views/OnboardingSkin.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The background of the tour and of the consent card: the surface backdrop, a glow from the
// top-trailing corner, an orbit when asked for, and a sheen from the top. While motion is allowed
// and reduce motion is off, the glow and the orbit breathe slowly from the moment it appears.
struct OnboardingBackdrop {
    static constexpr double breathSeconds = 8;
    static constexpr double restingScale = 0.99;
    static constexpr double breathingGlowScale = 1.025;
    static constexpr double breathingOrbitScale = 1.015;

    OnboardingSkin skin;
    bool motionEnabled = true;
    bool showsOrbit = false;

    ui::View body(ui::Context& context) const;
    bool operator==(const OnboardingBackdrop&) const = default;
};

} // namespace marlet
