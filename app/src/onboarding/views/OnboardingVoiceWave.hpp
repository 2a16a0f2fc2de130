#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <vector>

namespace marlet {

namespace ui = platform::ui;

// Five thin bars that suggest a voice. From the moment it is in view, while motion is allowed and
// reduce motion is off, each swings for ever between its resting height and its mirror (short bars
// grow, tall ones shrink), each at its own pace so that they drift out of step; otherwise they stand
// at rest.
struct OnboardingVoiceWave {
    static constexpr double barWidth = 3;
    static constexpr double barSpacing = 3;
    static constexpr double firstBarSeconds = 0.55;
    static constexpr double barSecondsStep = 0.08;

    ui::Color accent;
    bool motionEnabled = true;
    std::vector<double> heights{8, 17, 11, 21, 9};

    // Where bar `h` swings to.
    static double swungHeight(double h);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
