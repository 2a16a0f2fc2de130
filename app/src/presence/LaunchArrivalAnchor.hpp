#pragma once

#include "platform/desktop/Geometry.hpp"
#include "presence/PresenceStyle.hpp"

#include <optional>

// Where the launch arrival flies to for each presence style.
namespace marlet::LaunchArrivalAnchor {

// A global point, bottom-left origin: under the camera housing (or the screen's middle) 2 points
// below the top edge for the top drop; the corner drop's anchor kept 12 points inside the edges and 12
// above the bottom; the middle of the status item's window, when it has a width.
std::optional<platform::Point> point(PresenceStyle style, std::optional<double> notchCentreX,
                                     std::optional<platform::Rect> statusItemWindowFrame,
                                     const platform::Rect& screenFrame, double backingScale);

// The point from the screen's lower-left corner, when within a point of the screen: the left and
// bottom edges of the grown rectangle in, its right and top edges out.
std::optional<platform::Point> relativePoint(platform::Point global, const platform::Rect& screenFrame);

} // namespace marlet::LaunchArrivalAnchor
