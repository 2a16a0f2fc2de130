/*
 * Scales three fixed corners to the given rectangle, measured from its top-left: a 20 by 10 frame
 * at the origin gives s = 1 and corners (3, 1.5), (8, 5) and (3, 8.5).
 */
#include "settingswindow/rail/V4Triangle.hpp"

#include <algorithm>

namespace marlet::V4Triangle {

ui::Path path(const ui::Rect& in) {
    const double s = std::min(in.size.width, in.size.height) / 10;
    ui::Path triangle;
    triangle.moveTo({in.minX() + 3 * s, in.minY() + 1.5 * s});
    triangle.lineTo({in.minX() + 8 * s, in.minY() + 5 * s});
    triangle.lineTo({in.minX() + 3 * s, in.minY() + 8.5 * s});
    triangle.closeSubpath();
    return triangle;
}

ui::Shape shape() {
    return ui::Shape::custom("v4-triangle", path);
}

} // namespace marlet::V4Triangle
