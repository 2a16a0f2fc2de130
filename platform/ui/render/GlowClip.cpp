/*
 * Narrows the clip before a radial glow is painted, by finding where its gradient turns clear for
 * good and turning that into a radius. The clip is applied twice, first to the end circle's square
 * and then to a band of rows, and the two intersect.
 */
#include "platform/ui/render/GlowClip.hpp"

#include "platform/ui/render/DevicePixels.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

namespace marlet::platform::ui {

std::optional<double> clearFrom(const Gradient& gradient, const Environment& environment) {
    std::vector<Gradient::Stop> stops = gradient.stops;
    std::stable_sort(stops.begin(), stops.end(), [](const Gradient::Stop& a, const Gradient::Stop& b) {
        return a.location < b.location;
    });
    std::size_t trailing = stops.size();
    // Walks back over the clear stops at the end: visible at 0, clear at 0.6 and 1 gives 0.6. An
    // empty gradient gives none.
    while (trailing > 0 && environment.resolve(stops[trailing - 1].color).a == 0) {
        --trailing;
    }
    if (trailing == stops.size()) {
        return std::nullopt;
    }
    return std::clamp(stops[trailing].location, 0.0, 1.0);
}

void clipToGlow(cairo_t* cr, Point center, const RadialGradient& radial, const Environment& environment,
                const std::function<void()>& clip) {
    const std::optional<double> from = clearFrom(radial.gradient, environment);
    // Other operators can change pixels even where the source is clear.
    if (!from || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || radial.endRadius < radial.startRadius) {
        return;
    }
    const double end = radial.endRadius;
    cairo_new_path(cr);
    cairo_rectangle(cr, center.x - end, center.y - end, 2 * end, 2 * end);
    clip();
    // Radii 10 to 110, clear from 0.6, reach 70.
    const double reach = radial.startRadius + *from * (end - radial.startRadius);
    const DeviceBox rows = deviceBoxOf(cr, {{center.x - reach, center.y - reach}, {2 * reach, 2 * reach}}, 1);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const double top = std::floor(rows.y0);
    cairo_rectangle(cr, std::floor(x0), top, std::ceil(x1) - std::floor(x0), std::ceil(rows.y1) - top);
    // The path is not part of the saved state, so it outlives the restore; clipping before it
    // would be undone.
    cairo_restore(cr);
    clip();
}

} // namespace marlet::platform::ui
