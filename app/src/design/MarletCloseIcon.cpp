/*
 * Draws a close mark by layering a stroked cross over an optional ring, both centred in one square
 * frame.
 */
#include "design/MarletCloseIcon.hpp"

#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <algorithm>

namespace marlet {

ui::Shape marletCloseMark() {
    return ui::Shape::custom("close-mark", [](const ui::Rect& rect) {
        // Half the smaller side keeps the cross square: a 24 × 8 rect gives r = 4, centred at x =
        // 12.
        double r = std::min(rect.size.width, rect.size.height) / 2;
        double mx = rect.minX() + rect.size.width / 2;
        double my = rect.minY() + rect.size.height / 2;
        ui::Path cross;
        cross.moveTo({mx - r, my - r});
        cross.lineTo({mx + r, my + r});
        cross.moveTo({mx + r, my - r});
        cross.lineTo({mx - r, my + r});
        return cross;
    });
}

ui::View MarletCloseIcon::body() const {
    ui::View mark = marletCloseMark()
                        .stroke(ink, ui::StrokeStyle{.lineWidth = 1.25, .lineCap = ui::LineCap::round})
                        .frame(8, 8);
    ui::View ring = border ? ui::Shape::circle().strokeBorder(*border) : ui::View();
    // The explicit rectangle makes the gaps around the thin strokes take clicks too.
    return ui::ZStack({ring, mark}).frame(diameter, diameter).contentShape(ui::Shape::rectangle());
}

} // namespace marlet
