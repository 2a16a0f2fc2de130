#include "onboarding/views/OnboardingViewport.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

double OnboardingViewport::scaleFor(double visibleWidth, double visibleHeight, double margin) {
    if (!std::isfinite(visibleWidth) || visibleWidth <= 0 || !std::isfinite(visibleHeight) ||
        visibleHeight <= 0) {
        return fallbackScale;
    }
    const double usableWidth = std::max(visibleWidth - 2 * margin, 1.0);
    const double usableHeight = std::max(visibleHeight - 2 * margin, 1.0);
    return std::min(std::min(usableWidth / designSize.width, 1.0), usableHeight / designSize.height);
}

ui::Size OnboardingViewport::windowSize(double scale) {
    return {designSize.width * scale, designSize.height * scale};
}

ui::Rect OnboardingViewport::centredFrame(const ui::Rect& in, double scale) {
    const ui::Size size = windowSize(scale);
    return {{in.origin.x + in.size.width / 2 - size.width / 2,
             in.origin.y + in.size.height / 2 - size.height / 2},
            size};
}

} // namespace marlet
