/*
 * Draws the menu bar orb as vector shapes and turns it into a bitmap on request. Drawing flips the
 * canvas, builds one wobbly closed outline from the side length and fills it according to the
 * mode: flat black for a template, a glass gradient for chrome, or a glowing plain colour. Nothing
 * is kept between calls, so the result depends only on the mode, the size or scale, and the canvas
 * environment.
 */
#include "shell/BarIcon.hpp"

#include "platform/ui/Environment.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Transform.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace marlet {

namespace ui = platform::ui;

std::string OrbIconMode::imageName() const {
    switch (kind_) {
    case Kind::templateImage:
        return "orb.template";
    case Kind::chrome:
        return "orb.chrome";
    // Solid leaves the switch to build its name from the resolved colour, so that different
    // colours get different names; the other two kinds have fixed ones.
    case Kind::solid:
        break;
    }
    return "orb.solid." + ui::Environment{}.resolve(color_).hex();
}

namespace BarIcon {

namespace {

constexpr int outlinePoints = 40;

ui::Path blobOutline(double side) {
    // For a side of 18 the extent is 13, the centre 9 and the base radius 6.5. The wobble adds at
    // most 11.5 percent, about 7.25 in all, so the outline keeps at least 1.75 points from the
    // edge and leaves room for the glow.
    const double inset = 2.5;
    const double extent = side - 2 * inset;
    const ui::Point centre{inset + extent / 2, inset + extent / 2};
    const double baseRadius = extent / 2;
    std::array<ui::Point, outlinePoints> points;
    for (int i = 0; i < outlinePoints; ++i) {
        const double angle = static_cast<double>(i) / outlinePoints * 2 * std::numbers::pi;
        // Whole multiples of the angle make the wobble repeat exactly after a full turn, so the
        // last point leads into the first without a step.
        const double radius =
            baseRadius * (1 + 0.07 * std::sin(3 * angle + 0.6) + 0.045 * std::sin(5 * angle - 0.3));
        points[static_cast<std::size_t>(i)] = {centre.x + std::cos(angle) * radius,
                                               centre.y + std::sin(angle) * radius};
    }
    // Wraps indices round the ring: -1 gives point 39, and 41 gives point 1. Adding the count
    // first matters because % keeps the sign of a negative number.
    auto at = [&](int k) { return points[static_cast<std::size_t>((k + outlinePoints) % outlinePoints)]; };
    // Catmull-Rom through the points, as cubic Bézier segments.
    ui::Path path;
    path.moveTo(at(0));
    for (int k = 0; k < outlinePoints; ++k) {
        // The handles at a shared point lie along the line between its two neighbours, so
        // adjoining curves meet without a corner. The last segment, k = 39, uses points 38, 39, 0
        // and 1 and closes the ring.
        const ui::Point before = at(k - 1), from = at(k), to = at(k + 1), after = at(k + 2);
        path.cubicTo({from.x + (to.x - before.x) / 6, from.y + (to.y - before.y) / 6},
                     {to.x - (after.x - from.x) / 6, to.y - (after.y - from.y) / 6}, to);
    }
    path.closeSubpath();
    return path;
}

void drawChrome(ui::Canvas& canvas, const ui::Path& outline, const ui::Rect& square, const ui::Rect& box) {
    canvas.drawWithShadow({0.42, 0.5, 1.0, 0.9}, 3.5, {0, 0}, square,
                          [&] { canvas.fill(outline, ui::Color::rgb(0.4, 0.46, 0.95), square); });
    const ui::Point centre{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
    const ui::Gradient glass{{{ui::Color::rgb(0.75, 0.79, 1.0), 0},
                              {ui::Color::rgb(0.35, 0.42, 0.9), 0.55},
                              {ui::Color::rgb(0.1, 0.13, 0.35), 1}}};
    // The bright spot sits up and to the left, y growing upwards here: for a side of 18 it is at
    // (7.44, 10.82) around a centre of (9, 9). The outer radius of 8.06 exceeds the outline's
    // largest, so the gradient reaches past its edge.
    canvas.fillRadial(outline, glass, {centre.x - 0.12 * box.size.width, centre.y + 0.14 * box.size.height},
                      0, centre, 0.62 * box.size.width);
}

} // namespace

void draw(const OrbIconMode& mode, ui::Canvas& canvas, double side) {
    const ui::Rect square{{0, 0}, {side, side}};
    const ui::Rect box{{2.5, 2.5}, {side - 5, side - 5}};
    canvas.save();
    // The outline is worked out with the origin at the bottom left.
    canvas.concat(ui::Transform{1, 0, 0, -1, 0, side});
    const ui::Path outline = blobOutline(side);
    switch (mode.kind()) {
    case OrbIconMode::Kind::templateImage:
        canvas.fill(outline, ui::Color::black(), square);
        break;
    case OrbIconMode::Kind::chrome:
        drawChrome(canvas, outline, square, box);
        break;
    case OrbIconMode::Kind::solid: {
        // The shadow takes a resolved colour, so it is looked up in the canvas's own environment.
        const ui::Rgba glow = canvas.environment().resolve(mode.color().opacity(0.7));
        canvas.drawWithShadow(glow, 3, {0, 0}, square, [&] { canvas.fill(outline, mode.color(), square); });
        break;
    }
    }
    canvas.restore();
}

ui::Bitmap make(const OrbIconMode& mode, double scale) {
    return ui::drawToBitmap({size, size}, scale, [&](ui::Canvas& canvas) { draw(mode, canvas, size); });
}

} // namespace BarIcon
} // namespace marlet
