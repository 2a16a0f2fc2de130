/*
 * Draws the glow as a radial gradient on a unit circle, which the canvas transform stretches and
 * moves into place.
 */
#include "settings/home/V4EllipseGlow.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/render/Canvas.hpp"

namespace marlet {

ui::View V4EllipseGlow::body() const {
    return ui::CanvasView([glow = *this](ui::Canvas& canvas, const ui::Rect& area) {
        // A zero radius would flatten the transform, so nothing is drawn.
        if (glow.rx <= 0 || glow.ry <= 0) {
            return;
        }
        const ui::Point centre{area.minX() + glow.at.x * area.size.width,
                               area.minY() + glow.at.y * area.size.height};
        // A unit circle stretched to the ellipse carries its gradient along.
        ui::Path disc;
        disc.addEllipse({{-1, -1}, {2, 2}});
        canvas.save();
        // Scaled first, then moved, so the centre is not scaled: `at` (0.5, 0.5) in a 200 by 100
        // area at the origin gives (100, 50), whatever the radii.
        canvas.concat(
            ui::Transform::scale(glow.rx, glow.ry).then(ui::Transform::translation(centre.x, centre.y)));
        canvas.fillRadial(disc, ui::Gradient{{{glow.color, 0}, {glow.color.opacity(0), glow.stop}}}, {0, 0},
                          0, {0, 0}, 1);
        canvas.restore();
    });
}

} // namespace marlet
