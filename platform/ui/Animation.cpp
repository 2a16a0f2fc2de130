/*
 * Turns elapsed seconds into a fraction of the way done, for timing curves and springs. The
 * factories clamp their input and fill in one value type, and the modifiers return changed copies.
 * A call to progress takes off the delay, handles repeats, snaps to 1 at totalDuration, and
 * otherwise asks the curve or spring solver. That order matters, because the early returns keep
 * zero durations and zero responses away from the divisions.
 */
#include "platform/ui/Animation.hpp"

#include "platform/ui/Format.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace marlet::platform::ui {
namespace {

// One coordinate of a cubic whose ends are fixed at 0 and 1: the start point's term vanishes and
// the end point's is plain t cubed.
double bezier(double a, double b, double t) {
    double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

constexpr double settleTolerance = 0.001;

} // namespace

Animation Animation::linear(double duration) {
    return timingCurve(0, 0, 1, 1, duration);
}

Animation Animation::easeIn(double duration) {
    Animation a = timingCurve(0.42, 0, 1, 1, duration);
    a.name_ = "easeIn";
    return a;
}

Animation Animation::easeOut(double duration) {
    Animation a = timingCurve(0, 0, 0.58, 1, duration);
    a.name_ = "easeOut";
    return a;
}

Animation Animation::easeInOut(double duration) {
    Animation a = timingCurve(0.42, 0, 0.58, 1, duration);
    a.name_ = "easeInOut";
    return a;
}

Animation Animation::timingCurve(double x1, double y1, double x2, double y2, double duration) {
    Animation a;
    a.x1_ = x1;
    a.y1_ = y1;
    a.x2_ = x2;
    a.y2_ = y2;
    a.duration_ = std::max(duration, 0.0);
    a.name_ = (x1 == 0 && y1 == 0 && x2 == 1 && y2 == 1) ? "linear" : "curve";
    return a;
}

Animation Animation::spring(double response, double dampingFraction) {
    Animation a;
    a.kind_ = Kind::spring;
    a.response_ = std::max(response, 0.0);
    // The floor keeps the decay rate above zero, as totalDuration divides by it.
    a.damping_ = std::max(dampingFraction, 0.01);
    a.name_ = "spring";
    return a;
}

Animation Animation::delay(double seconds) const {
    Animation a = *this;
    a.delay_ += seconds;
    return a;
}

Animation Animation::repeatForever(bool autoreverses) const {
    Animation a = *this;
    // Springs and zero-length curves come back unchanged, since progress divides by the duration
    // to count runs.
    if (a.kind_ == Kind::curve && a.duration_ > 0) {
        a.repeats_ = true;
        a.autoreverses_ = autoreverses;
    }
    return a;
}

double Animation::curveProgress(double fraction) const {
    // Solve x(t) = fraction for the curve parameter, then read y there.
    double lo = 0, hi = 1, t = fraction;
    // Bisection, with the fraction itself as first guess; it needs x to rise with t, as it does
    // when x1 and x2 lie in 0 to 1. For the linear curve at 0.25, x(0.25) is 0.15625, too low, so
    // lo becomes 0.25 and the next guess is 0.625.
    for (int i = 0; i < 60; ++i) {
        double x = bezier(x1_, x2_, t);
        if (std::abs(x - fraction) < 1e-9) {
            break;
        }
        (x < fraction ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return bezier(y1_, y2_, t);
}

// The displacement of a unit spring released from rest, subtracted from 1.
double Animation::springProgress(double t) const {
    double w0 = 2 * std::numbers::pi / response_;
    double z = damping_;
    double x;
    if (z < 1) {
        double wd = w0 * std::sqrt(1 - z * z);
        x = std::exp(-z * w0 * t) * (std::cos(wd * t) + (z * w0 / wd) * std::sin(wd * t));
    } else if (z == 1) {
        x = std::exp(-w0 * t) * (1 + w0 * t);
    } else {
        double s = std::sqrt(z * z - 1);
        // Above critical damping both rates are negative; r1 is the slower decay and governs the
        // tail.
        double r1 = -w0 * (z - s);
        double r2 = -w0 * (z + s);
        x = (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
    }
    return 1 - x;
}

double Animation::totalDuration() const {
    if (repeats_) {
        return std::numeric_limits<double>::infinity();
    }
    if (kind_ == Kind::curve) {
        return delay_ + duration_;
    }
    if (response_ <= 0) {
        return delay_;
    }
    double w0 = 2 * std::numbers::pi / response_;
    if (damping_ < 1) {
        // Solves for when the decaying envelope around the oscillation reaches the tolerance,
        // since the displacement itself crosses zero repeatedly. With response 0.55 and damping
        // 0.825 the amplitude is about 1.77 and the time about 0.79 s.
        double wd = w0 * std::sqrt(1 - damping_ * damping_);
        double amplitude = std::sqrt(1 + std::pow(damping_ * w0 / wd, 2));
        return delay_ + std::log(amplitude / settleTolerance) / (damping_ * w0);
    }
    // Without overshoot the displacement only falls: find where it drops below the tolerance.
    double t = 0;
    while (1 - springProgress(t) > settleTolerance) {
        t += 1.0 / 240;
    }
    return delay_ + t;
}

double Animation::progress(double elapsed) const {
    double t = elapsed - delay_;
    if (t <= 0) {
        return 0;
    }
    if (repeats_) {
        double runs = std::floor(t / duration_);
        double fraction = curveProgress(t / duration_ - runs);
        // Odd runs go back: with duration 2 and t = 3.5, runs is 1 and the curve is read at 0.75,
        // then subtracted from 1.
        bool backwards = autoreverses_ && std::fmod(runs, 2) == 1;
        return backwards ? 1 - fraction : fraction;
    }
    // Ends on exactly 1, dropping the small remainder a spring still has when it counts as
    // settled.
    if (elapsed >= totalDuration()) {
        return 1;
    }
    return kind_ == Kind::curve ? curveProgress(t / duration_) : springProgress(t);
}

std::string Animation::describe() const {
    std::string text = kind_ == Kind::spring
                           ? "spring(" + formatNumber(response_) + ", " + formatNumber(damping_) + ")"
                           : std::string(name_) + "(" + formatNumber(duration_) + ")";
    if (repeats_) {
        text += autoreverses_ ? " repeating, reversed" : " repeating";
    }
    return delay_ > 0 ? text + " after " + formatNumber(delay_) : text;
}

} // namespace marlet::platform::ui
