#pragma once

#include "platform/ui/Geometry.hpp"

#include <optional>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// The part of the window (user space) that an effect's image covers: `bounds` grown by `margin`, less
// what lies more than `margin` outside the clip once moved by `shift` (every pixel the effect can
// still reach keeps its whole neighbourhood), in whole device pixels. Under a transform that only
// scales and moves, its corners fall on device pixels, so the image is painted and composited
// without resampling.
struct EffectArea {
    double x, y, width, height;
    int pixelsWide, pixelsHigh;
    double scaleX, scaleY;
};

std::optional<EffectArea> areaAround(cairo_t* cr, const Rect& bounds, double margin, Point shift);
// Paints `pattern` (in the window's user space) into a new image of the area.
cairo_surface_t* rasterise(cairo_pattern_t* pattern, const EffectArea& a, int format);

} // namespace marlet::platform::ui
