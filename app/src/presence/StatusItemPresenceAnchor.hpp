#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/Screens.hpp"

#include <optional>

namespace marlet {

// Where the drop presence attaches to the status icon: the screen and the point, in screen
// coordinates (bottom-left origin).
struct StatusItemPresenceAnchor {
    platform::Screen screen;
    platform::Point source;

    // The icon's horizontal middle at the button's lower edge; none when a rectangle is empty or not
    // finite, or when the screen frame does not hold both rectangles.
    static std::optional<platform::Point>
    sourcePoint(const platform::Rect& icon, const platform::Rect& button, const platform::Rect& screenFrame);

    bool operator==(const StatusItemPresenceAnchor&) const = default;
};

} // namespace marlet
