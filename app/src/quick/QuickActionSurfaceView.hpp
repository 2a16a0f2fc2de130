#pragma once

#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <vector>

namespace marlet {

// The colour context of a quick action surface drawn in `scheme`: the current material, outside the
// settings look.
Water quickActionWater(platform::ui::ColorScheme scheme);

// The rounded backdrop of the bar and the message card, with its hairline.
struct QuickActionSheet {
    Water w;
    double radius = 0;
    platform::ui::View body() const;
};

// A rounded sheet behind `content`, re-coloured whenever the appearance it is drawn in changes.
platform::ui::View QuickActionSurfaceView(double radius, platform::ui::View content);

// Children placed at fixed frames (y downwards) in a container of a fixed size.
platform::ui::View quickActionPlaced(platform::ui::Size size, std::vector<platform::ui::Rect> frames,
                                     std::vector<platform::ui::View> children);

} // namespace marlet
