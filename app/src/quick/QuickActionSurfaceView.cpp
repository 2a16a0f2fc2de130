/*
 * Draws the rounded sheet behind quick action content and lays children out at frames worked out
 * beforehand. The sheet takes its colours from the environment while its body is built, so callers
 * pass a radius and no colours.
 */
#include "quick/QuickActionSurfaceView.hpp"

#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <memory>

namespace marlet {
namespace {

namespace ui = platform::ui;

// Holds the radius but no scheme: `body` reads the scheme from the context, so equality compares
// the radius alone.
struct QuickActionSheetFollowingScheme {
    double radius = 0;
    bool operator==(const QuickActionSheetFollowingScheme&) const = default;
    ui::View body(ui::Context& context) const {
        return QuickActionSheet{quickActionWater(context.environment().colorScheme), radius};
    }
};

struct QuickActionPlacedLayout {
    ui::Size size;
    std::vector<ui::Rect> frames;
    ui::Size sizeThatFits(ui::ProposedSize, ui::LayoutSubviews&) const { return size; }
    void placeSubviews(ui::Rect bounds, ui::ProposedSize, ui::LayoutSubviews& subviews) const {
        // Children and frames pair up by index and the shorter list ends the loop. Frames are
        // relative to the container: x 10 in bounds starting at 100 lands on 110.
        for (std::size_t i = 0; i < subviews.size() && i < frames.size(); ++i) {
            const ui::Rect& f = frames[i];
            subviews[i].place({bounds.minX() + f.minX(), bounds.minY() + f.minY()},
                              ui::ProposedSize{f.size.width, f.size.height});
        }
    }
};

} // namespace

Water quickActionWater(ui::ColorScheme scheme) {
    return {scheme == ui::ColorScheme::dark, MarletMaterialPalette::current(), false};
}

ui::View QuickActionSheet::body() const {
    // One shape both clips and strokes, so the hairline follows the clipped edge.
    const auto shape = ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous);
    return w.sheetBackdrop(true).clipShape(shape).overlay(shape.stroke(w.fill(), {.lineWidth = 0.7}));
}

ui::View QuickActionSurfaceView(double radius, ui::View content) {
    return ui::ZStack({ui::View(QuickActionSheetFollowingScheme{radius}), std::move(content)});
}

ui::View quickActionPlaced(ui::Size size, std::vector<ui::Rect> frames, std::vector<ui::View> children) {
    return ui::CustomLayout(QuickActionPlacedLayout{size, std::move(frames)}, std::move(children));
}

} // namespace marlet
