/*
 * Finds the screen for a point, places the bead beside a selection and chooses which way the bar
 * extends from it. beadCenter() picks a side first and then clamps the center into the visible
 * area, so the bead's place can give way to the screen's edges. Larger y is higher up in these
 * coordinates. Nothing is stored here; the results depend on the arguments and, for the screen
 * lookup, on the current desktop.
 */
#include "platform/desktop/Desktop.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionPanelController.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

constexpr double barScreenMargin = 8;
constexpr double beadAnchorGap = 10;
constexpr double beadBoundsGap = 16;

bool placementUsableBounds(const std::optional<platform::Rect>& bounds) {
    return bounds && std::isfinite(bounds->size.width) && std::isfinite(bounds->size.height) &&
           bounds->isFinite() && !bounds->isEmpty();
}

} // namespace

// The first match wins; a point outside every screen gives nullopt.
std::optional<platform::Screen> QuickActionPanelController::screenContaining(platform::Point point) {
    for (const auto& screen : platform::Desktop::current().screens().screens()) {
        if (screen.frame.contains(point)) {
            return screen;
        }
    }
    return std::nullopt;
}

platform::Point QuickActionPanelController::beadCenter(const QuickActionSelection& selection,
                                                       const platform::Rect& visible) {
    constexpr double orb = QuickActionBarMetrics::orbSize;
    constexpr double r = orb / 2;
    const platform::Point anchor = selection.anchor;
    double y = 0;
    if (!placementUsableBounds(selection.selectionBounds)) {
        // Without usable bounds the bead goes below the anchor if it fits. For an anchor at y 100
        // and a visible area starting at 0, its lower edge would be 55, at least 8, so the center
        // is 72.5.
        y = anchor.y - beadAnchorGap - orb >= visible.minY() + barScreenMargin ? anchor.y - beadAnchorGap - r
                                                                               : anchor.y + beadAnchorGap + r;
    } else {
        const platform::Rect& bounds = *selection.selectionBounds;
        const double above = bounds.maxY() + beadBoundsGap + r;
        const double below = bounds.minY() - beadBoundsGap - r;
        const bool aboveFits = above + r <= visible.maxY() - barScreenMargin;
        const bool belowFits = visible.minY() + barScreenMargin <= below - r;
        // The selection edge nearer the anchor decides the side, and a tie goes below. If that
        // side lacks room the other is tried; if neither has room the bead goes below, and the
        // clamp brings it back into view.
        if (std::abs(anchor.y - bounds.maxY()) < std::abs(anchor.y - bounds.minY())) {
            y = aboveFits ? above : below;
        } else {
            y = belowFits || !aboveFits ? below : above;
        }
    }
    double x = anchor.x + beadAnchorGap + orb <= visible.maxX() - barScreenMargin
                   ? anchor.x + beadAnchorGap + r
                   : anchor.x - beadAnchorGap - r;
    x = std::min(std::max(x, visible.minX() + barScreenMargin + r), visible.maxX() - barScreenMargin - r);
    y = std::min(std::max(y, visible.minY() + barScreenMargin + r), visible.maxY() - barScreenMargin - r);
    return {x, y};
}

bool QuickActionPanelController::prefersBeadOnLeft(double centerX, double barWidth,
                                                   const platform::Rect& visible) {
    // Distance from the bar's edge to the bead's center, 6 + 16 = 22. With the center at 1000, a
    // bar of 398 and a visible area from 0 to 1280, a bar to the right would end at 1376, past
    // 1272; one to the left starts at 624, so the bead goes on the right.
    constexpr double d = QuickActionBarMetrics::inset + QuickActionBarMetrics::beadSize / 2;
    if (centerX - d + barWidth <= visible.maxX() - barScreenMargin) {
        return true;
    }
    if (centerX + d - barWidth >= visible.minX() + barScreenMargin) {
        return false;
    }
    // The bar fits neither way, so it extends towards the side with more room; a tie keeps the
    // bead on the left.
    return visible.maxX() - centerX >= centerX - visible.minX();
}

} // namespace marlet
