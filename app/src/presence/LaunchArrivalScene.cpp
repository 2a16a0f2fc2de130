/*
 * Simulates the arrival in scene units, apart from any drawing. The constructor maps the screen
 * anchor into the scene, starts the flight at the middle and fills the opening's particles. Each
 * step advances one clock through three phases: the opening, where only time passes; the flight,
 * which leaves a trace and sheds sparks; and the time after arrival, when the remaining sparks run
 * out. Particles and sparks draw from one random sequence, so the order of the draws shapes the
 * picture.
 */
#include "presence/LaunchArrivalScene.hpp"

#include "platform/foundation/Environment.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace marlet {
namespace {

struct OpeningRow {
    LaunchArrivalOpening opening;
    std::string_view name;
    float duration;
};

// Searched by name for the environment and by value for the duration. Every opening a scene can
// have needs a row, because openingDuration uses the row it finds directly.
constexpr std::array<OpeningRow, 4> openingRows{{
    {LaunchArrivalOpening::galaxy, "galaxy", 0.62f},
    {LaunchArrivalOpening::glory, "glory", 0.92f},
    {LaunchArrivalOpening::gate, "gate", 0.86f},
    {LaunchArrivalOpening::supernova, "supernova", 0.78f},
}};

// The scene's size in its own units: 900 high, as wide as the screen's proportions make it.
LaunchArrivalFlight::Vector sceneSize(float width, float height) {
    // The floor of 1 keeps the division defined for an empty screen. A screen of 1920 by 1080
    // becomes a scene of 1600 by 900.
    const float w = std::max(width, 1.0f);
    const float h = std::max(height, 1.0f);
    return {LaunchArrivalScene::height * w / h, LaunchArrivalScene::height};
}

LaunchArrivalFlight::Vector sceneTarget(LaunchArrivalFlight::Vector anchor, float width, float height) {
    const auto size = sceneSize(width, height);
    // On that same screen an anchor at (960, 1078) maps to about (800, 898.3).
    return {anchor.x / std::max(width, 1.0f) * size.x, anchor.y / std::max(height, 1.0f) * size.y};
}

} // namespace

LaunchArrivalOpening LaunchArrivalScene::openingFromEnvironment() {
    const auto name = platform::Environment::current().value(openingVariable);
    const auto row = std::ranges::find(openingRows, std::string_view(name.value_or("")), &OpeningRow::name);
    // A name that matches no row falls back to supernova.
    return row == openingRows.end() ? LaunchArrivalOpening::supernova : row->opening;
}

const LaunchArrivalPalette LaunchArrivalPalette::light{
    .halo = {0.5f, 0.8f, 1.0f, 0.18f},
    .core = {1.0f, 0.86f, 0.51f, 0.8f},
    .warmMote = {1.0f, 0.79f, 0.4f, 0.0f},
    .coolMote = {0.56f, 0.83f, 1.0f, 0.0f},
    .coolShare = 0.26f,
    .plumeSheath = {0.31f, 0.66f, 0.82f, 0.0f},
    .plumeBody = {1.0f, 0.7f, 0.32f, 0.0f},
    .plumeThread = {1.0f, 0.96f, 0.78f, 0.0f},
    .plumeStrand = {0.53f, 0.84f, 1.0f, 0.0f},
    .bloomHalo = {0.48f, 0.82f, 1.0f, 0.3f},
    .bloomCore = {1.0f, 0.87f, 0.65f, 0.7f},
    .dust = {0.05f, 0.04f, 0.09f, 0.4f},
};

// Copies light, so it must stay defined below it; a change to light reaches water too, except for
// the two bloom colours.
const LaunchArrivalPalette LaunchArrivalPalette::water = [] {
    LaunchArrivalPalette palette = light;
    palette.bloomHalo = {0.42f, 0.5f, 1.0f, 0.28f};
    palette.bloomCore = {0.78f, 0.84f, 1.0f, 0.58f};
    return palette;
}();

const LaunchArrivalPalette& LaunchArrivalPalette::forOrbStyle(AppOrbStyle style) {
    return style == AppOrbStyle::water ? water : light;
}

LaunchArrivalGalaxy::Kepler LaunchArrivalGalaxy::solveKepler(float m, float e) {
    float anomaly = m + e * std::sin(m);
    for (int i = 0; i < 4; ++i) {
        const float q = std::max(1 - e * std::cos(anomaly), 0.0001f);
        anomaly -= (anomaly - e * std::sin(anomaly) - m) / q;
    }
    return {anomaly, std::max(1 - e * std::cos(anomaly), 0.0001f)};
}

// The flight runs wholly in scene units: start, target and bounds all derive from size_, which
// must therefore be declared before flight_. unitsPerPoint_ converts spark sizes and speeds given
// in points.
LaunchArrivalScene::LaunchArrivalScene(bool reducedMotion, const LaunchArrivalPalette& palette,
                                       LaunchArrivalOpening opening,
                                       const LaunchArrivalFlight::Tuning& tuning, float screenWidth,
                                       float screenHeight, LaunchArrivalFlight::Vector anchor, float scale)
    : size_(sceneSize(screenWidth, screenHeight)), screen_{screenWidth, screenHeight}, palette_(palette),
      opening_(opening), unitsPerPoint_(height / std::max(screenHeight, 1.0f) * scale),
      flight_({size_.x * 0.5f, height * 0.5f}, sceneTarget(anchor, screenWidth, screenHeight), tuning,
              {size_.x, size_.y}),
      reducedMotion_(reducedMotion) {
    if (!reducedMotion_) {
        fillParticles();
    }
}

void LaunchArrivalScene::fillParticles() {
    constexpr float pi = std::numbers::pi_v<float>;
    grains_.reserve(grainCount);
    for (int i = 0; i < grainCount; ++i) {
        const float u = std::pow(static_cast<float>(i) / grainCount, 0.85f);
        // The six draws are made in a fixed order for each grain; adding or moving one changes
        // every later grain, fragment and spark.
        const float r1 = random_.next();
        const float r2 = random_.nextSigned();
        const float r3 = random_.next();
        const float r4 = random_.next();
        const float r5 = random_.next();
        const float r6 = random_.nextSigned();
        Grain grain;
        grain.eccentricity = 0.72f * u + 0.22f;
        // The floor term is 0 for an r1 of 0.3 and pi for 0.7, which splits the grains into two
        // arms half a turn apart. The eccentricity term twists each arm as the orbits lengthen.
        grain.periapsis = 2.9f * grain.eccentricity + pi * std::floor(2 * r1) + 0.22f * r2;
        // Squaring favours small grains: an r3 of 0.5 gives 1.95, where a linear spread would give
        // 3.
        grain.radius = 4.2f * r3 * r3 + 0.9f;
        grain.cool = r4 < palette_.coolShare;
        grain.phase = grain.periapsis + 3 * r5;
        grain.periodScale = 1 + 0.02f * r6;
        grains_.push_back(grain);
    }
    shell_.reserve(fragmentCount);
    for (int i = 0; i < fragmentCount; ++i) {
        const float r1 = random_.nextSigned();
        const float r2 = random_.next();
        const float r3 = random_.next();
        const float r4 = random_.next();
        const float r5 = random_.next();
        const float r6 = random_.nextSigned();
        const float a = 2 * pi * static_cast<float>(i) / fragmentCount + 0.55f * r1;
        Fragment fragment;
        // Just below 1, so the orbits are long and thin but still closed, as solveKepler's
        // equation requires.
        fragment.eccentricity = 0.972f + 0.023f * r2;
        // The near end of the orbit points away from a, so the far end points along it and the
        // fragment flies outwards in direction a.
        fragment.periapsis = a + pi;
        fragment.reach = 0.24f + 0.76f * std::pow(r3, 1.25f);
        fragment.radius = 0.9f + 4.6f * r4 * r4;
        fragment.cool = r5 < palette_.coolShare;
        fragment.phase = a;
        fragment.periodScale = 1 + 0.03f * r6;
        shell_.push_back(fragment);
    }
}

float LaunchArrivalScene::openingDuration() const {
    return std::ranges::find(openingRows, opening_, &OpeningRow::opening)->duration;
}

void LaunchArrivalScene::step(float dt) {
    // A negative dt counts as zero and a long stall is cut short, so scene time may fall behind
    // real time but never jumps.
    dt = std::clamp(dt, 0.0f, longestStep);
    time_ += dt;
    // The clock keeps running after arrival so that sparks can age, while the flight and its trace
    // stay as they are.
    if (arrivedAt_) {
        dropSpentSparks();
        return;
    }
    // The step that crosses the end of the opening gives its whole dt to the flight, not just the
    // part beyond the end.
    if (time_ <= openingDuration()) {
        return;
    }
    flight_.step(dt);
    const auto position = flight_.position();
    const MagicFloat3 p{position.x, position.y, 0};
    auto far = [&](const MagicFloat3& q) { return std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) > 1.4f; };
    // A new entry needs more than 1.4 units of movement, so a slow mote does not fill the trace
    // with near duplicates.
    if (trace_.empty() || far(trace_.back().position)) {
        trace_.push_back({p, time_});
    }
    std::erase_if(trace_, [&](const TraceEntry& entry) { return time_ - entry.time > traceSpan; });
    // Entries are appended in time order, so cutting from the front drops the oldest.
    if (trace_.size() > mostTraceEntries) {
        trace_.erase(trace_.begin(), trace_.end() - static_cast<std::ptrdiff_t>(mostTraceEntries));
    }
    shed(dt, p);
    // The time limit ends a flight that never meets the arrival test.
    if (flight_.arrived() || time_ > forcedArrival()) {
        arrivedAt_ = time_;
    }
}

void LaunchArrivalScene::shed(float dt, const MagicFloat3& at) {
    constexpr float pi = std::numbers::pi_v<float>;
    // Sparks owed, with the fraction carried to the next step. The rate is 26 a second at rest and
    // at most 236, reached at a speed of 700; a step of 1/60 second then adds about 3.93, which
    // gives three sparks and leaves 0.93.
    shedding_ += dt * (std::min(0.3f * flight_.velocity().length(), 210.0f) + 26);
    while (shedding_ >= 1) {
        const float alpha = 2 * pi * random_.next();
        const float r2 = random_.next();
        const float r3 = random_.next();
        const float life = 0.26f + 0.5f * random_.next();
        const float r = random_.next();
        // The cube makes large sparks rare: an r of 0.5 gives a radius of 1.7 points.
        const float radius = (1 + 5.6f * r * r * r) * unitsPerPoint_;
        const bool cool = random_.next() < palette_.coolShare;
        sparks_.push_back({.origin = at,
                           .velocity = {std::cos(alpha) * (22 + 86 * r2) * unitsPerPoint_,
                                        std::sin(alpha) * (22 + 86 * r3) * unitsPerPoint_, 0},
                           .born = time_,
                           .life = life,
                           .radius = radius,
                           .phase = alpha,
                           .cool = cool});
        shedding_ -= 1;
    }
    dropSpentSparks();
    if (sparks_.size() > mostSparks) {
        sparks_.erase(sparks_.begin(), sparks_.end() - static_cast<std::ptrdiff_t>(mostSparks));
    }
}

void LaunchArrivalScene::dropSpentSparks() {
    std::erase_if(sparks_, [&](const MagicSpark& spark) { return time_ - spark.born > spark.life; });
}

void LaunchArrivalScene::advance(float target) {
    // The tolerance avoids a last tiny step caused by rounding. The scene may finish or the step
    // limit may be reached first, so time_ can end short of the target.
    for (int steps = 0; time_ < target - 0.0005f && !isFinished() && steps < mostAdvanceSteps; ++steps) {
        step(std::min(target - time_, advanceStep));
    }
}

LaunchArrivalFlight::Vector LaunchArrivalScene::motePoint() const {
    const auto position = flight_.position();
    // The inverse of sceneTarget: 800 in a scene 1600 wide is 960 on a screen of 1920.
    return {position.x / size_.x * screen_.x, position.y / size_.y * screen_.y};
}

} // namespace marlet
