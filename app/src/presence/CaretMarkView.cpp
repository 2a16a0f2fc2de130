/*
 * Keeps the glow's diameter, strength and colour and paints it. The setters store a value and go
 * through redraw, which counts the request; the member draw then passes the stored state to the
 * static draw, which works from its arguments alone.
 */
#include "presence/CaretMarkView.hpp"

#include "platform/ui/Paint.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "presence/CaretMarkGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet {

namespace ui = platform::ui;

ui::Size CaretMarkView::intrinsicSize() const {
    return {CaretMarkGeometry::side, CaretMarkGeometry::side};
}

void CaretMarkView::setDiameter(double diameter) {
    if (diameter != diameter_) {
        diameter_ = diameter;
        redraw();
    }
}

void CaretMarkView::setStrength(double strength) {
    if (strength != strength_) {
        strength_ = strength;
        redraw();
    }
}

void CaretMarkView::setColour(const ui::Rgba& colour) {
    colour_ = colour;
    redraw();
}

void CaretMarkView::redraw() {
    ++redrawsAsked_;
    setNeedsDisplay();
}

void CaretMarkView::draw(ui::Canvas& canvas) {
    draw(canvas, colour_, frame(), diameter_, strength_);
}

void CaretMarkView::draw(ui::Canvas& canvas, const ui::Rgba& colour, const ui::Rect& bounds, double diameter,
                         double strength) {
    const bool srgb = std::isfinite(colour.r) && std::isfinite(colour.g) && std::isfinite(colour.b);
    // The negated comparisons also turn away a NaN diameter or strength.
    if (!(diameter > 0.5) || !(strength > 0.004) || !srgb) {
        return;
    }
    const double s = std::clamp(strength, 0.0, 1.0);
    auto stop = [&](double alpha) { return ui::Color::rgb(colour.r, colour.g, colour.b, alpha); };
    const ui::Gradient glow{{{stop(0.62 * s), 0}, {stop(0.3 * s), 0.4}, {stop(0), 0.7}}};
    const ui::Point centre{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
    ui::Path circle;
    circle.addEllipse({{centre.x - diameter / 2, centre.y - diameter / 2}, {diameter, diameter}});
    // save and restore confine the clip to this glow.
    canvas.save();
    canvas.clip(circle);
    // The gradient reaches beyond the clip so that it fades out just inside the edge: for diameter
    // 20 its radius is 14.14, and the transparent stop at 0.7 falls at 9.9 of the circle's 10.
    canvas.fillRadial(circle, glow, centre, 0, centre, diameter / 2 * std::numbers::sqrt2);
    canvas.restore();
}

} // namespace marlet
