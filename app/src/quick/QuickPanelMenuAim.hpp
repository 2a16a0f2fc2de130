#pragma once

#include "platform/desktop/Geometry.hpp"

namespace marlet::QuickPanelMenuAim {

// Screen coordinates, y upwards: the trigger area the pointer set out from and the open flyout.
struct Geometry {
    platform::Rect source;
    platform::Rect destination;
    bool operator==(const Geometry&) const = default;
};

// Where the destination lies from the source; rectangles overlapping on both axes have no side.
enum class Side { right, left, up, down, noSide };

bool isUsable(const platform::Rect& rect);
Side side(const Geometry& geometry);
// Whether the point lies in the triangle from the apex to the destination's near edge; a flat
// triangle contains nothing.
bool inTriangle(const Geometry& geometry, platform::Point point, platform::Point apex);
// Whether the move makes progress towards the destination's side and points at its near edge.
bool isHeading(const Geometry& geometry, platform::Point from, platform::Point to);

} // namespace marlet::QuickPanelMenuAim
