#include "settings/OrbLogo.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Shape.hpp"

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

// Least body: the orb's own gradient is missing; an accent disc lit on one side shows the turn.
ui::View OrbLogoBody::drawing(double size, double scale, double angle) {
    ui::LinearGradient light{ui::Gradient::colors({ui::Color::white().opacity(0.55), ui::Color::accent()}),
                             ui::UnitPoint::topLeading(), ui::UnitPoint::bottomTrailing()};
    return ui::Shape::circle()
        .fill(ui::Color::accent())
        .overlay(ui::Shape::circle().fill(light).rotationEffect(angle * 180 / std::numbers::pi))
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
