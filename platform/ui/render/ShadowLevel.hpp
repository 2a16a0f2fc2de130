#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/render/KeptLayer.hpp"

#include <cairo.h>
#include <span>
#include <utility>
#include <vector>

namespace marlet::platform::ui {

// A rectangle grown to whole device pixels, in device pixels.
struct PixelBox {
    double x, y;
    int width, height;

    // Its top-left corner in the user space of `m`.
    Point userOrigin(const cairo_matrix_t& m) const { return {(x - m.x0) / m.xx, (y - m.y0) / m.yy}; }
    // Its rows from device row `from` up to `to`, at least one of them: the one nearest when none lies
    // between.
    PixelBox rows(double from, double to) const;
};

PixelBox pixelBox(const cairo_matrix_t& m, const Rect& r);

// A shadow of a stack with its boxes in device pixels: what it is cast by (the drawing inside it and
// where the offset moves it), its mask (that drawing grown by the blur's spread) and what it shows
// (both).
struct ShadowLevel {
    KeptLayer::Shadow shadow;
    PixelBox content, mask, shown;

    double sigma(const cairo_matrix_t& m) const;
    // The rows of the blurred mask that rows `from` up to `to` of the shown box sample, from the mask's
    // top: the offset moves the mask, and within a pixel a row more is read.
    std::pair<int, int> maskRowsSampled(const cairo_matrix_t& m, int from, int to) const;
};

std::vector<ShadowLevel> levelsOf(const cairo_matrix_t& m, std::span<const KeptLayer::Shadow> shadows);

} // namespace marlet::platform::ui
