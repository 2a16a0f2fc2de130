#include "onboarding/views/OnboardingVoiceWave.hpp"

#include "platform/ui/Animation.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <algorithm>

namespace marlet {

double OnboardingVoiceWave::swungHeight(double h) {
    return std::max(23 - h / 2, 7.0);
}

ui::View OnboardingVoiceWave::body(ui::Context& context) const {
    // The swing starts once the wave is in view, and whenever motion is allowed again later.
    ui::State<bool> inView = context.state(false);
    const bool moves = motionEnabled && !context.environment().reduceMotion;
    std::vector<ui::View> bars;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        std::optional<ui::Animation> swing;
        if (moves) {
            swing = ui::Animation::easeInOut(firstBarSeconds + barSecondsStep * static_cast<double>(i))
                        .repeatForever();
        }
        // Motion taken away stands the bar at rest at once.
        const double target = inView.get() && moves ? swungHeight(heights[i]) : heights[i];
        const double shown = context.animated(target, swing);
        bars.push_back(ui::Shape::capsule(ui::CornerStyle::continuous).fill(accent).frame(barWidth, shown));
    }
    return ui::HStack({.spacing = barSpacing}, std::move(bars)).onAppear([inView] { inView.set(true); });
}

} // namespace marlet
