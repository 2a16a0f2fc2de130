/*
 * Draws a ring of fading ticks whose brightest one is worked out from the frame time. No state is
 * kept between frames: the body turns the time into a tick index and hands that and the colour to
 * a canvas closure, which draws the ticks.
 */
#include "platform/ui/Spinner.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet::platform::ui {
namespace {

constexpr int spinnerTicks = 8;
constexpr double spinnerStepsPerSecond = 12;

struct SpinnerView {
    View body(Context& context) const {
        // Whole steps, wrapped at the tick count: at 1 second, step 12 lights tick 4. A full turn
        // takes 8 / 12 of a second.
        int lead = static_cast<int>(std::floor(context.frameTime() * spinnerStepsPerSecond)) % spinnerTicks;
        // The foreground may have no single colour to give; the label colour is used then.
        const Color* given = context.environment().foreground.color();
        Color ink = given ? *given : Color::label();
        return CanvasView([lead, ink](Canvas& canvas, const Rect& frame) {
                   double side = std::min(frame.size.width, frame.size.height);
                   Point centre{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
                   for (int i = 0; i < spinnerTicks; ++i) {
                       double angle = 2 * std::numbers::pi * i / spinnerTicks;
                       // Tick 0 points straight up, as y grows downwards, and the others follow
                       // clockwise.
                       double dx = std::sin(angle);
                       double dy = -std::cos(angle);
                       Path tick;
                       tick.moveTo({centre.x + dx * side * 0.22, centre.y + dy * side * 0.22});
                       tick.lineTo({centre.x + dx * side * 0.46, centre.y + dy * side * 0.46});
                       // Steps since this tick was the lead. Adding the tick count avoids a
                       // negative remainder: with lead 1, tick 3 has age 6 and opacity 0.4.
                       int age = (lead - i + spinnerTicks) % spinnerTicks;
                       canvas.stroke(tick, ink.opacity(1.0 - 0.1 * age),
                                     {.lineWidth = std::max(side * 0.09, 1.0), .lineCap = LineCap::round},
                                     frame);
                   }
               })
            .accessibilityIdentifier("spinner");
    }
};

} // namespace

View Spinner() {
    return View(SpinnerView{});
}

} // namespace marlet::platform::ui
