/*
 * Picks a global landing point from the presence style, and separately rebases a global point onto
 * a screen's lower-left corner. Both give nullopt when no usable point exists.
 */
#include "presence/LaunchArrivalAnchor.hpp"

#include "presence/TopPresenceScreenLayout.hpp"

#include <algorithm>

namespace marlet::LaunchArrivalAnchor {

std::optional<platform::Point> point(PresenceStyle style, std::optional<double> notchCentreX,
                                     std::optional<platform::Rect> statusItemWindowFrame,
                                     const platform::Rect& screenFrame, double backingScale) {
    switch (style) {
    case PresenceStyle::drop:
        // Without a housing, a screen at the origin of 1440 by 900 gives {720, 898}.
        return platform::Point{notchCentreX.value_or(screenFrame.minX() + screenFrame.size.width / 2),
                               screenFrame.maxY() - 2};
    case PresenceStyle::dropBottomLeft:
    case PresenceStyle::dropBottomRight: {
        const auto corner = TopPresenceScreenLayout::cornerAnchor(*PresenceStyles::placement(style),
                                                                  screenFrame, backingScale);
        // Only the corner's x is used; the height comes from the frame alone. std::clamp needs its
        // low bound not above its high one, so the screen must be at least 24 points wide.
        return platform::Point{std::clamp(corner.x, screenFrame.minX() + 12, screenFrame.maxX() - 12),
                               screenFrame.minY() + 12};
    }
    case PresenceStyle::barIcon:
        break;
    }
    // Only barIcon gets here; the drop styles have returned without looking at the status item.
    if (!statusItemWindowFrame || statusItemWindowFrame->size.width <= 0) {
        return std::nullopt;
    }
    const auto& frame = *statusItemWindowFrame;
    return platform::Point{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
}

std::optional<platform::Point> relativePoint(platform::Point global, const platform::Rect& screenFrame) {
    const platform::Point relative{global.x - screenFrame.minX(), global.y - screenFrame.minY()};
    // The extra point keeps anchors on the very edge: on a 1440-wide screen an x of 1440.5 still
    // passes.
    const platform::Rect around{{-1, -1}, {screenFrame.size.width + 2, screenFrame.size.height + 2}};
    return around.contains(relative) ? std::optional(relative) : std::nullopt;
}

} // namespace marlet::LaunchArrivalAnchor
