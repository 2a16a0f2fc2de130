/*
 * Integrates the caret mark's damped springs and turns their values into the glow's diameter.
 */
#include "presence/CaretMarkMotion.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

CaretMarkSpring::CaretMarkSpring(double k, double zeta, double value)
    : k(k), c(2 * zeta * std::sqrt(k)), x(value), target(value) {}

void CaretMarkSpring::step(double dt) {
    double rest = dt;
    while (rest > 0.000001) {
        const double h = std::min(rest, CaretMarkMotion::subStep);
        // The velocity is updated first and the new velocity then moves x; this order keeps the
        // oscillation from gaining energy.
        v += h * (-k * (x - target) - c * v);
        x += h * v;
        rest -= h;
    }
}

void CaretMarkSpring::snap(double value) {
    x = value;
    target = value;
    v = 0;
}

double CaretMarkMotion::diameter(bool recognising, bool reduceMotion, double level, double breath,
                                 double presence) {
    double base = 0;
    if (recognising) {
        base = reduceMotion ? 11 : breath;
    } else if (reduceMotion) {
        base = 24;
    } else {
        // A level of 0.5 gives 24, and a negative level stays at 16.
        base = level >= 0 ? 16 + 16 * std::min(level, 1.0) : 16;
    }
    return base * std::clamp(presence, 0.0, 1.3);
}

} // namespace marlet
