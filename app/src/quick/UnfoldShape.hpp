#pragma once

#include "platform/desktop/Window.hpp"
#include "platform/ui/Shape.hpp"

#include <cstdint>
#include <string>

namespace marlet {

// The quick panel's window shows on the active space and over full-screen applications.
inline constexpr std::uint64_t floatingPanelCollectionBehavior =
    platform::CollectionBehavior::moveToActiveSpace | platform::CollectionBehavior::stationary |
    platform::CollectionBehavior::fullScreenAuxiliary;

// A cubic Bézier timing curve from (0, 0) to (1, 1) with the control points (x1, y1) and (x2, 1),
// read at the time t: exactly 0 at or below 0 and exactly 1 at or above 1.
double unfoldEase(double x1, double y1, double x2, double t);

enum class UnfoldHorizontalAnchor { center, left, right };

// The quick panel's outline while it unfolds from a narrow band (t = 0) into its full card (t = 1):
// first the band widens at the band's height, then the card grows to its full height. In the
// view's coordinates, y growing downward.
struct UnfoldShape {
    // Where the first phase ends.
    static constexpr double widthPhaseEnd = 7.0 / 18.0;

    double t = 0;
    double bandH = 0;
    double firstPhaseHeight = 0;
    double entryW = 0;
    bool opensUpward = false;
    UnfoldHorizontalAnchor horizontalAnchor = UnfoldHorizontalAnchor::center;

    // The outline within the frame: square corners on the edge that touches the band's origin
    // unless the panel opens upward.
    platform::ui::Path path(const platform::ui::Rect& frame) const;
    platform::ui::Shape shape() const;
    bool operator==(const UnfoldShape&) const = default;
};

} // namespace marlet
