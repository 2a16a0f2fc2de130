/*
 * Draws the bead as two layers: a black shadow circle and, over it, a canvas with the drop.
 * Whenever the canvas draws, it asks the image source for a bitmap at the canvas's scale, and it
 * falls back to the vector drop if there is none or it can't be converted. The vector drop is
 * built up from two gradient discs, three ring arcs, a spark and a small glyph.
 */
#include "quick/QuickActionCommandBeadView.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ui::Color;
using ui::Point;
using ui::Rect;

// A 30-pt square inset by 7.2 becomes a 15.6-pt one. Nothing clamps d, so it has to stay below
// half the shorter side.
Rect insetBy(const Rect& r, double d) {
    return {{r.minX() + d, r.minY() + d}, {r.size.width - 2 * d, r.size.height - 2 * d}};
}

// A gradient at `degrees` (counter-clockwise from +x, y up) across a square, in the canvas's y-down
// unit coordinates, reaching its corners as the drawing system's angled gradients do.
ui::LinearGradient dropGradient(Color from, Color to, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double dx = std::cos(a);
    const double dy = -std::sin(a);
    // Half the square's extent along the gradient direction, so the ends may lie outside 0 to 1.
    // At −58°, dx is 0.53, dy 0.85 and half 0.69: the gradient runs from (0.13, −0.08) to (0.87,
    // 1.08), down to the right.
    const double half = 0.5 * (std::abs(dx) + std::abs(dy));
    return {ui::Gradient::colors({from, to}), ui::UnitPoint{0.5 - half * dx, 0.5 - half * dy},
            ui::UnitPoint{0.5 + half * dx, 0.5 + half * dy}};
}

// The gradient is laid over the inset rect, so its ends follow the disc and not the whole bead.
void drawDisc(ui::Canvas& canvas, const Rect& bounds, double inset, const ui::LinearGradient& gradient,
              double strokeAlpha, double lineWidth) {
    ui::Path oval;
    const Rect rect = insetBy(bounds, inset);
    oval.addEllipse(rect);
    canvas.fill(oval, gradient, rect);
    canvas.stroke(oval, Color::rgb(1, 1, 1, strokeAlpha), {.lineWidth = lineWidth}, rect);
}

// Counter-clockwise with y up is clockwise-negated on the y-down canvas.
void drawArc(ui::Canvas& canvas, Point c, Color color, double fromDegrees, double toDegrees, const Rect& b) {
    ui::Path arc;
    const double k = std::numbers::pi / 180;
    // The radius is a fixed 8.6 pt whatever the bounds, so the ring does not grow with the bead as
    // the discs do.
    arc.addArc(c, 8.6, -fromDegrees * k, -toDegrees * k, false);
    canvas.stroke(arc, color, {.lineWidth = 2.05, .lineCap = ui::LineCap::round}, b);
}

void drawRounded(ui::Canvas& canvas, Rect rect, double radius, Color color) {
    ui::Path path;
    path.addRoundedRect(rect, radius);
    canvas.fill(path, color, rect);
}

void drawVectorDrop(ui::Canvas& canvas, const Rect& b) {
    drawDisc(canvas, b, 1.5,
             dropGradient(Color::rgb(0.16, 0.19, 0.28, 0.99), Color::rgb(0.045, 0.06, 0.105, 0.99), -58),
             0.24, 0.9);
    drawDisc(canvas, b, 7.2,
             dropGradient(Color::rgb(0.2, 0.24, 0.38, 0.96), Color::rgb(0.075, 0.09, 0.17, 0.98), -48), 0.13,
             0.7);
    const Point c{b.minX() + b.size.width / 2, b.minY() + b.size.height / 2};
    // The arcs leave 8° between neighbours, about 1.2 pt along the ring, which their round caps
    // close. The wide gap from 326° to 54° is where the spark goes.
    drawArc(canvas, c, Color::rgb(0.4, 0.91, 0.84), 54, 155, b);
    drawArc(canvas, c, Color::rgb(0.49, 0.58, 1.0), 163, 264, b);
    drawArc(canvas, c, Color::rgb(0.76, 0.57, 1.0), 272, 326, b);
    // The spark sits on the ring at −7°; y grows downwards here.
    ui::Path spark;
    // The offsets are 8.6 × cos 7° and 8.6 × sin 7°; a new ring radius needs new offsets.
    const Point at{c.x + 8.535896904115368, c.y + 1.0480763532842738};
    spark.addEllipse({{at.x - 1.65, at.y - 1.65}, {3.3, 3.3}});
    canvas.fill(spark, Color::rgb(0.91, 0.99, 1.0), b);
    const Color glyph = Color::rgb(1, 1, 1, 0.78);
    drawRounded(canvas, {{c.x - 0.75, c.y - 4}, {1.5, 8}}, 0.75, glyph);
    drawRounded(canvas, {{c.x - 2.3, c.y - 3.25 - 1.25}, {4.6, 1.25}}, 0.6, glyph);
    drawRounded(canvas, {{c.x - 2.3, c.y + 4.5 - 1.25}, {4.6, 1.25}}, 0.6, glyph);
}

bool drawBeadImage(ui::Canvas& canvas, const Rect& b, const BeadImage& image) {
    // The image is shared and const, so the red and blue bytes are swapped in a copy.
    std::vector<std::uint8_t> bgra(image.rgba);
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
        std::swap(bgra[i], bgra[i + 2]);
    }
    auto bitmap = ui::Bitmap::fromPremultipliedBgra(image.pixelWidth, image.pixelHeight, bgra);
    if (!bitmap || image.pixelWidth <= 0) {
        return false;
    }
    // Points per pixel: a 60-pixel image on a 30-pt bead is drawn at 0.5.
    canvas.drawSurface(bitmap->surface(), b.origin, b.size.width / image.pixelWidth,
                       b.size.height / image.pixelHeight);
    return true;
}

} // namespace

// With the header's 31/35, a side of 30 gives 30 × 4/35 / 2, about 1.71 pt.
double QuickActionCommandBeadView::shadowInset(double side) {
    return side * (1 - BeadDrop::bodySize / BeadDrop::imageSize) / 2;
}

ui::View QuickActionCommandBeadView::body() const {
    // The closure holds its own copy of the source, so it does not depend on this view still
    // existing when the canvas draws.
    auto source = image;
    auto drop = ui::CanvasView([source](ui::Canvas& canvas, const Rect& bounds) {
        const auto bead = source ? source(canvas.scale()) : nullptr;
        if (!bead || !drawBeadImage(canvas, bounds, *bead)) {
            drawVectorDrop(canvas, bounds);
        }
    });
    auto shadow = ui::Shape::custom("bead-shadow", [](const Rect& r) {
                      ui::Path path;
                      path.addEllipse(insetBy(r, shadowInset(r.size.width)));
                      return path;
                  }).fill(Color::black());
    // The layer's shadow falls from the drop's circle, 3 pt lower; the drop covers the circle itself.
    return ui::ZStack({shadow.shadow(Color::rgb(0, 0, 0, 0.28), 7, 0, 3), drop}).allowsHitTesting(false);
}

} // namespace marlet
