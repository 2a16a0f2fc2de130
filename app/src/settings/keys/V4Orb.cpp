/*
 * Paints a glowing orb as a radial gradient on a canvas. The size picks one of two sets of colour
 * stops and glows, and both go through the same disc painter, which stretches the gradient until
 * its last stop meets the rim.
 */
#include "settings/keys/V4Orb.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>

namespace marlet {

ui::View V4Orb::litDisc(ui::Gradient stops, ui::UnitPoint light) {
    return ui::CanvasView([stops = std::move(stops), light](ui::Canvas& canvas, const ui::Rect& bounds) {
        const double radius = std::min(bounds.size.width, bounds.size.height) / 2;
        const ui::Point centre{bounds.minX() + bounds.size.width / 2, bounds.minY() + bounds.size.height / 2};
        const ui::Point focus = light.in(bounds);
        // The gradient's circles grow from the light towards the disc; the one of the last stop is the
        // rim itself, so every colour makes a whole ring inside the disc.
        const double last = std::max(stops.stops.empty() ? 1.0 : stops.stops.back().location, 1e-6);
        // For a 100-point frame lit at (0.36, 0.32) with the last stop at 0.72, the end circle has
        // centre (55.4, 57) and radius 69.4. At 0.72 of the way from the light, the circle is then
        // centred on (50, 50) with radius 50, which is the disc itself.
        const ui::Point end{focus.x + (centre.x - focus.x) / last, focus.y + (centre.y - focus.y) / last};
        ui::Path disc;
        disc.addEllipse({{centre.x - radius, centre.y - radius}, {2 * radius, 2 * radius}});
        canvas.fillRadial(disc, stops, focus, 0, end, radius / last);
    });
}

ui::View V4Orb::body() const {
    using ui::Color;
    if (size >= largeFrom) {
        return litDisc({{{Color::hex(0xFFF8EA), 0},
                         {Color::hex(0xFFCF82), 0.26},
                         {Color::hex(0xFF9A3D), 0.58},
                         {Color::hex(0xFF9A3D, 0), 0.72}}},
                       {0.36, 0.32})
            .shadow(Color::hex(0xFFA046, 0.35), 13)
            .shadow(Color::hex(0xFFA046, 0.25), 8)
            .frame(size, size);
    }
    return litDisc({{{Color::hex(0xFFF6E0), 0}, {Color::hex(0xFFC56E), 0.3}, {Color::hex(0xFF9433), 0.7}}},
                   {0.35, 0.3})
        .shadow(Color::hex(0xFF9433, 0.7), 5)
        .frame(size, size);
}

} // namespace marlet
