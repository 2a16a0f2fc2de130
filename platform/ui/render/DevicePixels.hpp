#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/render/DrawingRecord.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <optional>

namespace marlet::platform::ui {

// Whole device pixels: columns `x0` up to `x1`, rows `y0` up to `y1`.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect intersected(const PixelRect& other) const {
        return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                std::min(y1, other.y1)};
    }
    bool operator==(const PixelRect&) const = default;
};

// The transform when it only scales and moves: then a rectangle can be grown to whole device pixels.
inline std::optional<cairo_matrix_t> axisAligned(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0) {
        return m;
    }
    return std::nullopt;
}

// The rectangle from (x0, y0) to (x1, y1) grown to whole device pixels of `m`.
inline Rect toPixels(const cairo_matrix_t& m, double x0, double y0, double x1, double y1) {
    double ux0 = (std::floor(x0 * m.xx + m.x0) - m.x0) / m.xx;
    double uy0 = (std::floor(y0 * m.yy + m.y0) - m.y0) / m.yy;
    double ux1 = (std::ceil(x1 * m.xx + m.x0) - m.x0) / m.xx;
    double uy1 = (std::ceil(y1 * m.yy + m.y0) - m.y0) / m.yy;
    return {{ux0, uy0}, {ux1 - ux0, uy1 - uy0}};
}

// A rectangle of user space grown to whole device pixels of `m`, in device pixels.
inline DeviceBox wholePixelsOf(const cairo_matrix_t& m, const Rect& r) {
    return {std::floor(r.minX() * m.xx + m.x0), std::floor(r.minY() * m.yy + m.y0),
            std::ceil(r.maxX() * m.xx + m.x0), std::ceil(r.maxY() * m.yy + m.y0)};
}

// A path's point where `m` puts it on the device, on a grid of 2^-20 pixels: far finer than the
// rasteriser's 256th of a pixel, yet coarse enough to drop the last bits of arithmetic that differ
// with where a shape lies (x + r * k at two places), so that a shape moved by whole pixels reaches the
// rasteriser as the same shape moved by whole pixels.
inline Point onDeviceGrid(const cairo_matrix_t& m, Point p) {
    constexpr double steps = 1048576.0;
    double x = p.x, y = p.y;
    cairo_matrix_transform_point(&m, &x, &y);
    return {std::nearbyint(x * steps) / steps, std::nearbyint(y * steps) / steps};
}

// Where a rectangle of `cr`'s user space falls on the device, grown by `grow` device pixels for the
// pixels an edge's antialiasing touches.
inline DeviceBox deviceBoxOf(cairo_t* cr, const Rect& r, double grow) {
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
    double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    DeviceBox box{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        box = {std::min(box.x0, xs[i]), std::min(box.y0, ys[i]), std::max(box.x1, xs[i]),
               std::max(box.y1, ys[i])};
    }
    return box.grown(grow);
}

} // namespace marlet::platform::ui
