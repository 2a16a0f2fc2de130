/*
 * Scales the cached grid path to the wanted size and strokes it in the environment's foreground
 * colour.
 */
#include "settings/kit/V4IconView.hpp"

#include "platform/ui/Shape.hpp"

namespace marlet {

ui::View V4IconView::body(ui::Context& context) const {
    // 0.0625 is 1/16: at size 13 a grid unit is 0.8125 points and a stroke of 1.6 comes out 1.3
    // points wide.
    double unit = size * 0.0625;
    ui::Path path = V4Icons::cachedPath(icon).transformed(ui::Transform::scale(unit, unit));
    return ui::Shape::path(std::move(path))
        .stroke(context.environment().foreground, {.lineWidth = size * stroke * 0.0625,
                                                   .lineCap = ui::LineCap::round,
                                                   .lineJoin = ui::LineJoin::round,
                                                   .miterLimit = 10})
        .frame(size, size)
        .scaleEffect(flipX ? -1 : 1, 1);
}

} // namespace marlet
