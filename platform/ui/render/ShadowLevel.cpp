/*
 * Works out, for a stack of shadows, the device-pixel boxes and blur size of each, and which mask
 * rows a band of them reads.
 */
#include "platform/ui/render/ShadowLevel.hpp"

#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DevicePixels.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::platform::ui {

PixelBox PixelBox::rows(double from, double to) const {
    // The height must be at least 1, or the clamp's bounds cross. With y 10 and height 5, rows 20
    // to 30 give row 14 alone.
    const double top = std::clamp(from, y, y + height - 1);
    const double bottom = std::clamp(to, top + 1, y + height);
    return {x, top, width, static_cast<int>(bottom - top)};
}

PixelBox pixelBox(const cairo_matrix_t& m, const Rect& r) {
    const DeviceBox b = wholePixelsOf(m, r);
    return {b.x0, b.y0, static_cast<int>(b.x1 - b.x0), static_cast<int>(b.y1 - b.y0)};
}

double ShadowLevel::sigma(const cairo_matrix_t& m) const {
    // One sigma serves both axes, from the geometric mean of their scales, whose product must not
    // be negative.
    return shadow.radius / 2 * std::sqrt(m.xx * m.yy);
}

std::pair<int, int> ShadowLevel::maskRowsSampled(const cairo_matrix_t& m, int from, int to) const {
    const int moved = static_cast<int>(shown.y - mask.y);
    // With `moved` 0 and a shift of 2.5, rows 10 to 20 read mask rows 7 to 18.
    const double shift = shadow.offset.y * m.yy;
    return {std::max(0, from + moved - static_cast<int>(std::ceil(shift))),
            std::min(mask.height, to + moved - static_cast<int>(std::floor(shift)))};
}

std::vector<ShadowLevel> levelsOf(const cairo_matrix_t& m, std::span<const KeptLayer::Shadow> shadows) {
    std::vector<ShadowLevel> levels;
    for (const KeptLayer::Shadow& shadow : shadows) {
        const Rect& bounds = shadow.bounds;
        const double spread = Canvas::spreadOf(shadow.radius);
        // Offsets apply before rounding, in user space.
        levels.push_back({shadow,
                          pixelBox(m, unite(ui::offset(bounds, shadow.offset.x, shadow.offset.y), bounds)),
                          pixelBox(m, inset(bounds, -spread, -spread)),
                          pixelBox(m, Canvas::shadowExtent(bounds, shadow.radius, shadow.offset))});
    }
    return levels;
}

} // namespace marlet::platform::ui
