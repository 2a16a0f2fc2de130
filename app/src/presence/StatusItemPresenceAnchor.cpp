/*
 * Computes the point where a presence attaches to the status icon, or nothing when the rectangles
 * cannot support one. The finite and non-empty checks come before the containment checks, so the
 * final arithmetic runs on usable numbers.
 */
#include "presence/StatusItemPresenceAnchor.hpp"

namespace marlet {
namespace {

bool rectIsUsable(const platform::Rect& rect) {
    return rect.isFinite() && !rect.isEmpty();
}

// Edges are inclusive, so a button flush with the top of the screen still counts as held.
bool frameHolds(const platform::Rect& outer, const platform::Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

} // namespace

std::optional<platform::Point> StatusItemPresenceAnchor::sourcePoint(const platform::Rect& icon,
                                                                     const platform::Rect& button,
                                                                     const platform::Rect& screenFrame) {
    if (!rectIsUsable(icon) || !rectIsUsable(button) || !rectIsUsable(screenFrame)) {
        return std::nullopt;
    }
    // A button the screen holds also has its lower edge within the screen's height.
    if (!frameHolds(screenFrame, icon) || !frameHolds(screenFrame, button)) {
        return std::nullopt;
    }
    return platform::Point{icon.minX() + icon.size.width / 2, button.minY()};
}

} // namespace marlet
