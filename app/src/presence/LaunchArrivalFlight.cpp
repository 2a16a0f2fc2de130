/*
 * Flies a point mass from start to target by small numeric steps. The constructor launches two
 * trial copies, bowed to either side, through preflight and keeps the start velocity whose path
 * stays further from the edges. After that, step moves the flight and arrived tests its distance
 * and speed together. All strengths scale with the start-to-target distance, so a tuning keeps its
 * character on short and long flights.
 */
#include "presence/LaunchArrivalFlight.hpp"

#include "platform/foundation/Environment.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marlet {
namespace {

constexpr float bowReferenceFactor = 1.15f;
constexpr float bowNormaliser = 0.265f;
constexpr float smallestPullDistance = 0.001f;

// Counter-clockwise by `angle` radians.
LaunchArrivalFlight::Vector rotated(LaunchArrivalFlight::Vector v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

const LaunchArrivalFlight::Tuning LaunchArrivalFlight::arc{1.7f,           6.7f,  3.5f, 0.13f,
                                                           {0.35f, 1.25f}, 0.12f, 13};
const LaunchArrivalFlight::Tuning LaunchArrivalFlight::straight{1.35f,         5.6f,  3.9f, 0.04f,
                                                                {0.1f, 0.45f}, 0.12f, 13};
const LaunchArrivalFlight::Tuning LaunchArrivalFlight::wide{1.95f,         7.4f,  3.2f, 0.22f,
                                                            {0.6f, 1.45f}, 0.12f, 13};

const std::map<std::string, LaunchArrivalFlight::Tuning, std::less<>>& LaunchArrivalFlight::presets() {
    static const std::map<std::string, Tuning, std::less<>> table{
        {"arc", arc}, {"straight", straight}, {"wide", wide}};
    return table;
}

LaunchArrivalFlight::Tuning LaunchArrivalFlight::Tuning::fromEnvironment() {
    const auto name = platform::Environment::current().value(environmentVariable);
    const auto& table = presets();
    // An unset variable and an unknown name both end at the table's end, and so at arc.
    const auto preset = name ? table.find(*name) : table.end();
    return preset == table.end() ? arc : preset->second;
}

float LaunchArrivalFlight::Vector::length() const {
    return std::hypot(x, y);
}

float LaunchArrivalFlight::Tuning::bowAngle(float a, float x) const {
    // The constructor passes at least 1, so coincident points take this branch.
    if (a <= 1) {
        return angleRange.lower;
    }
    // With arc's bow of 0.13, a height of 900 and a distance of 600 this is 0.13 * 1.5 * 1.15 /
    // 0.265, about 0.85 radians. At a distance of 1800 it is about 0.28 and is raised to the lower
    // limit of 0.35.
    const float angle = bow * x / a * bowReferenceFactor / bowNormaliser;
    return std::min(std::max(angle, angleRange.lower), angleRange.upper);
}

LaunchArrivalFlight::LaunchArrivalFlight(Vector start, Vector target, const Tuning& tuning, Bounds bounds)
    : start_(start), target_(target), tuning_(tuning), distance_(std::max((target - start).length(), 1.0f)),
      pull_(distance_ * tuning.pull), captureRadius_(distance_ * tuning.capture), position_(start) {
    const float r = tuning.bowAngle(distance_, bounds.height);
    // distance_ is at least 1, so this never divides by zero; coincident points give a zero
    // direction and no start speed.
    const Vector u = (target - start) / distance_;
    const float speed = distance_ * tuning.impulse;
    // The copies need the target, pull and capture radius already set, so they are taken only here
    // in the body. On a tie the left bow wins.
    LaunchArrivalFlight left = *this;
    left.velocity_ = rotated(u, r) * speed;
    LaunchArrivalFlight right = *this;
    right.velocity_ = rotated(u, -r) * speed;
    velocity_ = left.preflight(bounds).smallest >= right.preflight(bounds).smallest ? left.velocity_
                                                                                    : right.velocity_;
}

void LaunchArrivalFlight::step(float dt) {
    // A dt of 0.01 is 4.8 steps, rounded up to 5 of 0.002 seconds each. A dt of zero still makes
    // one step, which moves nothing.
    const int n = std::max(static_cast<int>(std::ceil(dt * stepsPerSecond)), 1);
    const float h = dt / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const Vector f = target_ - position_;
        const float d = f.length();
        Vector acceleration;
        float damping;
        if (d < captureRadius_) {
            // A stiffness of omega squared with a damping of twice omega is critical damping, so
            // the mark settles without oscillating; an omega of 13 gives 169 and 26.
            acceleration = f * (tuning_.captureOmega * tuning_.captureOmega);
            damping = 2 * tuning_.captureOmega;
        } else {
            // Outside the capture radius the pull has constant strength and only its direction
            // changes. With drag the speed tends to pull / drag, for arc 6.7 / 3.5 or about 1.9
            // distances per second.
            acceleration = f / std::max(d, smallestPullDistance) * pull_;
            damping = tuning_.drag;
        }
        velocity_ = velocity_ + (acceleration - velocity_ * damping) * h;
        // Uses the velocity just updated; swapping the two updates would change the path and its
        // stability.
        position_ = position_ + velocity_ * h;
    }
}

bool LaunchArrivalFlight::arrived() const {
    return (position_ - target_).length() < arrivalDistance && velocity_.length() < arrivalSpeed;
}

LaunchArrivalFlight::Clearance LaunchArrivalFlight::preflight(Bounds bounds) const {
    LaunchArrivalFlight copy = *this;
    float t = 0;
    Clearance clearance{std::numeric_limits<float>::max(), 0, 0};
    while (true) {
        copy.step(preflightStep);
        t += preflightStep;
        const Vector p = copy.position_;
        clearance.vertical = std::min(p.y, bounds.height - p.y);
        // Folding in the previous smallest makes the next line a running minimum over the whole
        // flight.
        clearance.horizontal = std::min(std::min(p.x, bounds.width - p.x), clearance.smallest);
        clearance.smallest = std::min(clearance.vertical, clearance.horizontal);
        const bool near = (p - target_).length() < arrivalDistance;
        // The same test as arrived(), with a limit on simulated time so that a tuning that never
        // settles still ends the loop.
        if ((near && copy.velocity_.length() < arrivalSpeed) || t >= preflightLimit) {
            return clearance;
        }
    }
}

} // namespace marlet
