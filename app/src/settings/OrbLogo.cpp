#include "settings/OrbLogo.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace marlet {

double OrbLogoMotion::scale(bool pulse, double elapsed) {
    if (!pulse || elapsed <= 0) {
        return restScale;
    }
    // Out and back, forever: even legs grow, odd legs shrink.
    const double legs = elapsed / pulseSeconds;
    const double leg = std::floor(legs);
    const double eased = ui::Animation::easeInOut(pulseSeconds).progress((legs - leg) * pulseSeconds);
    const double done = std::fmod(leg, 2) == 0 ? eased : 1 - eased;
    return restScale + (pulsedScale - restScale) * done;
}

double OrbLogoMotion::angle(bool spin, double elapsed) {
    if (!spin || elapsed <= 0) {
        return 0;
    }
    return 2 * std::numbers::pi * std::fmod(elapsed, spinSeconds) / spinSeconds;
}

namespace {

// The orb's colour wheel: cyan, blue, purple and pink round the circle, and back to cyan where it
// closes.
constexpr std::array<ui::Color, 5> wheel{ui::Color::hex(0x22D3EE), ui::Color::hex(0x3B82F6),
                                         ui::Color::hex(0x8B5CF6), ui::Color::hex(0xEC4899),
                                         ui::Color::hex(0x22D3EE)};
// Enough wedges that neighbours differ by less than a step of eight-bit colour at the logo's sizes.
constexpr int wedges = 180;

ui::Color wheelColor(double turn) {
    const double at = turn * (wheel.size() - 1);
    const auto from = std::min(static_cast<std::size_t>(at), wheel.size() - 2);
    return lerp(wheel[from], wheel[from + 1], at - static_cast<double>(from));
}

// The angular gradient, starting at the trailing edge and going round clockwise. Each wedge reaches
// half a wedge into the next, so no seam of background shows between them.
ui::View angularWheel() {
    return ui::CanvasView([](ui::Canvas& canvas, const ui::Rect& bounds) {
        const ui::Point centre{bounds.minX() + bounds.size.width / 2, bounds.minY() + bounds.size.height / 2};
        const double radius = std::min(bounds.size.width, bounds.size.height) / 2;
        const double step = 2 * std::numbers::pi / wedges;
        for (int k = 0; k < wedges; ++k) {
            ui::Path wedge;
            wedge.moveTo(centre);
            wedge.addArc(centre, radius, k * step, (k + 1.5) * step, true);
            wedge.closeSubpath();
            canvas.fill(wedge, wheelColor((k + 0.5) / wedges), bounds);
        }
    });
}

// The sphere over the wheel: a highlight up and to the leading side, shade towards the far rim.
ui::RadialGradient sphere(double size) {
    return {ui::Gradient{{{ui::Color::white().opacity(0.7), 0},
                          {ui::Color::white().opacity(0), 0.45},
                          {ui::Color::black().opacity(0), 0.7},
                          {ui::Color::black().opacity(0.28), 1}}},
            {0.35, 0.3},
            0,
            size * 0.78};
}

} // namespace

ui::View OrbLogoBody::drawing(double size, double scale, double angle) {
    return ui::View(angularWheel())
        .rotationEffect(angle * 180 / std::numbers::pi)
        .overlay(ui::Shape::circle().fill(sphere(size)))
        .frame(size, size)
        .scaleEffect(scale, scale);
}

ui::View OrbLogoBody::body(ui::Context& context) const {
    auto pulse = context.state(false);
    auto spin = context.state(false);
    auto since = context.state(std::optional<double>());
    const bool moving = pulse.get() || spin.get();
    const double elapsed = moving && since.get() ? context.frameTime() - *since.get() : 0;
    return drawing(size, OrbLogoMotion::scale(pulse.get(), elapsed),
                   OrbLogoMotion::angle(spin.get(), elapsed))
        .onAppear([animating = animating, pulse, spin, since] {
            if (!animating) {
                return;
            }
            since.set(platform::Clock::active().uptime());
            pulse.set(true);
            spin.set(true);
        });
}

ui::View OrbLogo::body() const {
    return OrbLogoBody{size, animated};
}

} // namespace marlet
