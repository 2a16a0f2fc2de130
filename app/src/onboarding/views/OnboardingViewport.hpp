#pragma once

#include "platform/ui/Geometry.hpp"

namespace marlet {

namespace ui = platform::ui;

// How much the tour's fixed canvas shrinks to fit a screen: never grown, shrunk uniformly so that a
// margin stays free around it.
struct OnboardingViewport {
    static constexpr ui::Size designSize{1040, 720};
    static constexpr double screenMargin = 16;
    static constexpr double fallbackScale = 1;

    double scale = fallbackScale;

    // For a visible area of the screen; an empty or unbounded one gives the fallback.
    static double scaleFor(double visibleWidth, double visibleHeight, double margin = screenMargin);
    static ui::Size windowSize(double scale);
    // The window of that scale centred on the rectangle.
    static ui::Rect centredFrame(const ui::Rect& in, double scale);

    bool operator==(const OnboardingViewport& other) const { return scale == other.scale; }
};

} // namespace marlet
