/*
 * Works out which rectangle an effect needs an image for, and paints a pattern into such an image.
 * The area carries both its user space position and its pixel size and scale, so that the painted
 * image lines up with the window when placed at its corner.
 */
#include "platform/ui/render/EffectArea.hpp"

#include "platform/ui/render/DevicePixels.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace marlet::platform::ui {

std::optional<EffectArea> areaAround(cairo_t* cr, const Rect& bounds, double margin, Point shift) {
    double clipX0, clipY0, clipX1, clipY1;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    // With bounds 0 to 100, clip 40 to 60, shift 5 and margin 10, x runs from 25 to 65.
    double x0 = std::max(bounds.minX(), clipX0 - shift.x) - margin;
    double y0 = std::max(bounds.minY(), clipY0 - shift.y) - margin;
    double x1 = std::min(bounds.maxX(), clipX1 - shift.x) + margin;
    double y1 = std::min(bounds.maxY(), clipY1 - shift.y) + margin;
    // The margin is already added, so bounds that miss the clip by less than twice the margin
    // still give an area.
    if (x0 >= x1 || y0 >= y1) {
        return std::nullopt;
    }
    if (std::optional<cairo_matrix_t> m = axisAligned(cr)) {
        Rect r = toPixels(*m, x0, y0, x1, y1);
        return EffectArea{r.minX(),
                          r.minY(),
                          r.size.width,
                          r.size.height,
                          static_cast<int>(std::lround(r.size.width * m->xx)),
                          static_cast<int>(std::lround(r.size.height * m->yy)),
                          m->xx,
                          m->yy};
    }
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    // Under rotation or skew, the length of a user unit along x scales both ways; the floor keeps
    // the scale above zero. Pixel counts round up, so 10.2 units at 1.5 take 16 pixels.
    double k = std::max(std::hypot(dx, dy), 1e-6);
    return EffectArea{x0,
                      y0,
                      x1 - x0,
                      y1 - y0,
                      std::max(1, static_cast<int>(std::ceil((x1 - x0) * k))),
                      std::max(1, static_cast<int>(std::ceil((y1 - y0) * k))),
                      k,
                      k};
}

cairo_surface_t* rasterise(cairo_pattern_t* pattern, const EffectArea& a, int format) {
    cairo_surface_t* image =
        cairo_image_surface_create(static_cast<cairo_format_t>(format), a.pixelsWide, a.pixelsHigh);
    cairo_surface_set_device_scale(image, a.scaleX, a.scaleY);
    cairo_t* c = cairo_create(image);
    // Brings the area's corner to the image's origin, so the pattern keeps its window coordinates.
    // The caller owns the returned image.
    cairo_translate(c, -a.x, -a.y);
    cairo_set_source(c, pattern);
    cairo_paint(c);
    cairo_destroy(c);
    return image;
}

} // namespace marlet::platform::ui
