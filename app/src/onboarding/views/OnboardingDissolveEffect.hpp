#pragma once

#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// The tour's canvas fading out while the magic scene takes over: drawn at 1 − progress (progress held
// to 0…1), and taking clicks only until the fade has begun, so a fading page cannot be pressed.
// `reduceMotion` travels with the value; the fade is the same with it on or off.
struct OnboardingDissolveEffect {
    double progress = 0;
    bool reduceMotion = false;

    ui::View apply(ui::View content) const;
};

} // namespace marlet
