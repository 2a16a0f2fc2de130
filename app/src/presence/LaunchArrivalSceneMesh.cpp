/*
 * Turns the scene's current state into one frame's triangles, without moving the simulation on.
 * The methods are const and take their motion from time_, flight_, trace_ and sparks_, so the same
 * state gives the same mesh. The opening goes into the builder first and the mote after it, each
 * shape placed in scene units. Most lengths are written in points and multiplied by
 * unitsPerPoint_, while the opening's fade reaches its shapes as a factor on their alpha.
 */
#include "presence/LaunchArrivalScene.hpp"

#include "design/Smoothstep.hpp"
#include "presence/MagicAirRibbon.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet {
namespace {

constexpr float arrivalPi = std::numbers::pi_v<float>;

using Colour = LaunchArrivalPalette::Colour;

// The colour with its alpha multiplied by k.
Colour arrivalTimes(const Colour& c, float k) {
    // The product is not clamped: callers pass factors above 1, such as 1.6 for the supernova's
    // flash.
    return {c[0], c[1], c[2], c[3] * k};
}

// The colour with its alpha replaced by k.
Colour arrivalAtAlpha(const Colour& c, float k) {
    return {c[0], c[1], c[2], k};
}

MagicFloat3 arrivalPoint(float x, float y, float z = 0) {
    return {x, y, z};
}

// A point of an ellipse of eccentricity e at mean anomaly m, unrotated: (cos E − e, √(1 − e²) sin E).
std::pair<float, float> arrivalOrbit(float m, float e) {
    // The origin is the focus and the unit is the semi-major axis. With e = 0.5, m = 0 gives (0.5,
    // 0), the nearest point, and m = π gives (−1.5, 0), the farthest.
    const float anomaly = LaunchArrivalGalaxy::solveKepler(m, e).eccentricAnomaly;
    return {std::cos(anomaly) - e, std::sqrt(std::max(1 - e * e, 0.0f)) * std::sin(anomaly)};
}

std::pair<float, float> arrivalRotated(std::pair<float, float> v, float angle) {
    return {v.first * std::cos(angle) - v.second * std::sin(angle),
            v.first * std::sin(angle) + v.second * std::cos(angle)};
}

} // namespace

std::vector<MagicVertex> LaunchArrivalScene::buildMesh() const {
    MagicMeshBuilder mesh({size_.x / 2, size_.y / 2, MagicProjection::cameraDistance});
    // The threshold also drops negative fades, which openingFade returns once 0.2 s have passed.
    if (const float fade = openingFade(); !reducedMotion_ && fade > 0.001f) {
        drawOpening(mesh, fade);
    }
    drawMote(mesh);
    // A member of a local is not moved implicitly on return, so the explicit move saves copying
    // the vertices.
    return std::move(mesh.vertices);
}

float LaunchArrivalScene::openingFade() const {
    // Once the mote has arrived its arrival time replaces the clock. An arrival 0.1 s after the
    // opening would hold the fade at 0.5 through the bloom.
    const float a = arrivedAt_.value_or(time_) - openingDuration();
    return a <= 0 ? 1 : 1 - a / 0.2f;
}

void LaunchArrivalScene::drawOpening(MagicMeshBuilder& mesh, float fade) const {
    switch (opening_) {
    case LaunchArrivalOpening::galaxy:
        return drawGalaxy(mesh, fade);
    case LaunchArrivalOpening::glory:
        return drawGlory(mesh, fade);
    case LaunchArrivalOpening::gate:
        return drawGate(mesh, fade);
    case LaunchArrivalOpening::supernova:
        return drawSupernova(mesh, fade);
    }
}

void LaunchArrivalScene::drawMote(MagicMeshBuilder& mesh) const {
    const float t = time_;
    const float u = unitsPerPoint_;
    const float duration = openingDuration();
    // The phases are tested in order: waiting, arrived, then flying. The comparison complements
    // isFlying, so the last instant of the opening still shows the waiting mote.
    if (t <= duration) {
        const float x = std::clamp(t / duration, 0.0f, 1.0f);
        const bool swinging =
            opening_ == LaunchArrivalOpening::galaxy || opening_ == LaunchArrivalOpening::supernova;
        // Galaxy and supernova start full, shrink to nothing halfway and swell again; the other
        // openings just grow. The absolute value matters because a negative base with the
        // fractional exponent below would give NaN. At o = 0 the size factor is about 0.8, at o =
        // 1 it is 1.45.
        const float base = swinging ? std::abs(std::cos(arrivalPi * x)) : x;
        const float o = std::pow(base, opening_ == LaunchArrivalOpening::supernova ? 1.4f : 1.6f);
        drawCore(mesh, arrivalPoint(size_.x * 0.5f, size_.y * 0.5f), (0.45f * o + 0.55f) * 1.45f,
                 smoothstep<float>(t / 0.09f) * (0.7f * o + 0.3f));
        return;
    }
    if (arrivedAt_) {
        // The 0.42 s equals finishAfterArrival, so the bloom reaches zero alpha just as isFinished
        // turns true. Halfway, l = 0.5 leaves a quarter of the alpha and a halo size of 164
        // points.
        const float l = smoothstep<float>((t - *arrivedAt_) / 0.42f);
        const float o = (1 - l) * (1 - l);
        const auto target = flight_.target();
        const MagicFloat3 at = arrivalPoint(target.x, target.y);
        mesh.appendBillboard(at, (94 * l + 117) * 0.9f * u, arrivalTimes(palette_.dust, 0.9f * o), 10);
        mesh.appendBillboard(at, (94 * l + 117) * u, arrivalTimes(palette_.bloomHalo, o), 10);
        mesh.appendBillboard(at, (43 * l + 35) * u, arrivalTimes(palette_.bloomCore, o), 10);
        drawSparks(mesh, o);
        return;
    }
    const auto position = flight_.position();
    if (!reducedMotion_ && trace_.size() >= 2) {
        // The plume fades with the age of the trace's last entry: at 0.17 s old, f is 0.5 and the
        // ribbon's level 0.275. The size check above also keeps back() off an empty trace.
        const float f = std::clamp(1 - (t - trace_.back().time) / 0.34f, 0.0f, 1.0f);
        std::vector<MagicFloat3> points;
        points.reserve(trace_.size());
        for (const auto& entry : trace_) {
            points.push_back(entry.position);
        }
        MagicAirRibbon::append(mesh, MagicAirRibbon::smooth(points), 0.55f * f, t, palette_.plumeSheath,
                               palette_.plumeBody, palette_.plumeThread, palette_.plumeStrand);
    }
    drawSparks(mesh, 1);
    drawCore(mesh, arrivalPoint(position.x, position.y), 1, 1);
}

// s scales the sizes and c the alphas, so the waiting mote can swell and dim separately. At s = 1
// the dust discs measure about 70 and 61 points, between the core's 29 and the halo's 76.
void LaunchArrivalScene::drawCore(MagicMeshBuilder& mesh, const MagicFloat3& at, float s, float c) const {
    const float u = unitsPerPoint_;
    mesh.appendBillboard(at, 76 * u * s * 0.92f, arrivalTimes(palette_.dust, 1.15f * c), 10);
    mesh.appendBillboard(at, 29 * u * s * 2.1f, arrivalTimes(palette_.dust, 1.35f * c), 10);
    mesh.appendBillboard(at, 76 * u * s, arrivalTimes(palette_.halo, c), 10);
    mesh.appendBillboard(at, 29 * u * s, arrivalTimes(palette_.core, c), 10);
    mesh.appendGlow(false, at, 9 * u * s, 0.95f * c, 0, time_, palette_.warmMote, palette_.coolMote);
}

void LaunchArrivalScene::drawSparks(MagicMeshBuilder& mesh, float level) const {
    if (reducedMotion_) {
        return;
    }
    for (const auto& spark : sparks_) {
        const float age = time_ - spark.born;
        // A spark's place follows from its birth and velocity alone. The clamp keeps the power's
        // base from going negative, so a spark past its life is drawn at level 0. At half its life
        // it has 0.8 of its radius and about 0.35 of its level.
        const float k = std::clamp(age / spark.life, 0.0f, 1.0f);
        const MagicFloat3 at{spark.origin[0] + spark.velocity[0] * age,
                             spark.origin[1] + spark.velocity[1] * age,
                             spark.origin[2] + spark.velocity[2] * age};
        drawMoteGlow(mesh, spark.cool, at, spark.radius * (1 - 0.4f * k), std::pow(1 - k, 1.5f) * level,
                     spark.phase);
    }
}

void LaunchArrivalScene::drawMoteGlow(MagicMeshBuilder& mesh, bool cool, const MagicFloat3& at, float radius,
                                      float level, float phase) const {
    mesh.appendBillboard(at, 3.4f * radius, arrivalTimes(palette_.dust, level), 10);
    mesh.appendGlow(cool, at, radius, level, phase, time_, palette_.warmMote, palette_.coolMote);
}

void LaunchArrivalScene::drawGalaxy(MagicMeshBuilder& mesh, float fade) const {
    const float t = time_;
    const float u = unitsPerPoint_;
    // The disc opens from nearly edge-on: its height is multiplied by cos 1.36 ≈ 0.21 at first and
    // by cos 0.91 ≈ 0.61 after 0.62 s.
    const float tilt = 1.36f - 0.45f * smoothstep<float>(std::clamp(t / 0.62f, 0.0f, 1.0f));
    const float reach = 84 * u;
    for (const auto& grain : grains_) {
        // Every grain starts at its nearest point, since m is 0 at t = 0; the periapsis angles
        // spread them around the middle. A periodScale of 1 makes one orbit in 0.62 s, while the
        // ellipses themselves turn at 0.9 radians a second.
        const float m = 2 * arrivalPi * t / (0.62f * grain.periodScale);
        const auto [x, y] = arrivalRotated(arrivalOrbit(m, grain.eccentricity), 0.9f * t + grain.periapsis);
        const MagicFloat3 at =
            arrivalPoint(size_.x * 0.5f + reach * x, size_.y * 0.5f + reach * y * std::cos(tilt),
                         reach * y * std::sin(tilt));
        // The distance is measured before the tilt, so brightness depends on the orbit and not on
        // the view: 1 at the focus, 0.45 from 1.6 semi-major axes outward.
        const float k = std::clamp(std::hypot(x, y) / 1.6f, 0.0f, 1.0f);
        drawMoteGlow(mesh, grain.cool, at, u * grain.radius, fade * (0.55f * (1 - k) + 0.45f), grain.phase);
    }
}

void LaunchArrivalScene::drawGlory(MagicMeshBuilder& mesh, float fade) const {
    const float t = time_;
    const float u = unitsPerPoint_;
    const float x = std::clamp(t / 0.92f, 0.0f, 1.0f);
    // The light is fully up at x = 0.55, about 0.51 s in, when the column's width has grown from
    // 26 to 122 points.
    const float h = smoothstep<float>(x / 0.55f);
    const float w = u * (96 * h + 26);
    const MagicFloat3 centre = arrivalPoint(size_.x * 0.5f, size_.y * 0.5f);
    std::vector<MagicFloat3> column;
    // The column starts 40 points above the scene's top, which keeps its upper end out of sight.
    const float top = size_.y + 40 * u;
    for (int i = 0; i <= 12; ++i) {
        column.push_back(arrivalPoint(centre[0], top + (centre[1] - top) * static_cast<float>(i) / 12));
    }
    mesh.appendStrip(column, 1.35f * w, arrivalTimes(palette_.dust, 0.8f * fade));
    mesh.appendStrip(column, w, arrivalAtAlpha(palette_.halo, 0.16f * fade * h));
    mesh.appendStrip(column, 0.34f * w, arrivalAtAlpha(palette_.core, 0.3f * fade * h));
    for (int j = 0; j < 12; ++j) {
        const bool odd = j % 2 == 1;
        const float phi = 0.55f * t + 2 * arrivalPi * static_cast<float>(j) / 12;
        // The sine varies each ray between half and full length. Its phase includes the ray's
        // angle, so neighbours do not pulse together.
        const float length = u * h * (odd ? 120.0f : 190.0f) * (0.75f + 0.25f * std::sin(3 * t + phi));
        const MagicFloat3 end =
            arrivalPoint(centre[0] + length * std::cos(phi), centre[1] + length * std::sin(phi));
        const MagicFloat3 middle = arrivalPoint((centre[0] + end[0]) / 2, (centre[1] + end[1]) / 2);
        mesh.appendStrip({centre, middle, end}, u * (odd ? 4.5f : 7.0f),
                         arrivalAtAlpha(palette_.core, 0.22f * fade * h));
    }
    // Two rings widen from 40 to 190 points, fading to nothing at q = 1. The second stays at q =
    // 0, and is skipped, until about 0.15 s.
    for (const float q : {std::clamp(1.35f * x, 0.0f, 1.0f), std::clamp(1.35f * x - 0.22f, 0.0f, 1.0f)}) {
        if (q <= 0) {
            continue;
        }
        const float rho = u * (150 * q + 40);
        const float level = 0.5f * fade * (1 - q) * (1 - q);
        for (int j = 0; j < 48; ++j) {
            const float theta = 2 * arrivalPi * static_cast<float>(j) / 48;
            drawMoteGlow(mesh, j % 3 == 0,
                         arrivalPoint(centre[0] + rho * std::cos(theta), centre[1] + rho * std::sin(theta)),
                         2.4f * u, level, theta);
        }
    }
}

std::vector<MagicFloat3> LaunchArrivalScene::gateArc(float side, float halfHeight, float bulge) const {
    std::vector<MagicFloat3> arc;
    arc.reserve(15);
    for (int i = 0; i <= 14; ++i) {
        // e runs from −0.5 to 0.5, so the cosine is 0 at both ends and 1 in the middle: the two
        // sides meet at top and bottom and stand farthest apart at mid-height.
        const float e = static_cast<float>(i) / 14 - 0.5f;
        arc.push_back(arrivalPoint(size_.x * 0.5f + side * bulge * std::cos(arrivalPi * e),
                                   size_.y * 0.5f + 2 * e * halfHeight));
    }
    return arc;
}

void LaunchArrivalScene::drawGate(MagicMeshBuilder& mesh, float fade) const {
    const float u = unitsPerPoint_;
    const float x = std::clamp(time_ / 0.86f, 0.0f, 1.0f);
    // The gate opens over the first 0.66 of its time and shuts over the rest. At x = 0.83, f is
    // 0.5, giving a half height of 171 points and a bulge of 68.
    const float f = x < 0.66f ? smoothstep<float>(x / 0.66f) : 1 - smoothstep<float>((x - 0.66f) / 0.34f);
    const float halfHeight = u * (150 * f + 96);
    const float bulge = u * (120 * f + 8);
    for (const float side : {-1.0f, 1.0f}) {
        const auto arc = gateArc(side, halfHeight, bulge);
        mesh.appendStrip(arc, 16 * u, arrivalTimes(palette_.dust, 0.9f * fade));
        mesh.appendStrip(arc, 9 * u, arrivalAtAlpha(palette_.core, 0.55f * fade));
        mesh.appendStrip(arc, 3 * u, {1.0f, 0.98f, 0.92f, 0.5f * fade});
    }
    for (int i = 0; i < 22; ++i) {
        // Seeding by index on every frame keeps each mote at the same share of the gate's width; a
        // generator carried between frames would make them jump.
        MagicSeededRandom random(4001 + 7919 * static_cast<std::uint64_t>(i));
        const float r = random.next();
        const float y = static_cast<float>(i) / 21 - 0.5f;
        const float wy = 0.75f * bulge * std::cos(arrivalPi * y);
        drawMoteGlow(
            mesh, i % 4 == 0,
            arrivalPoint(size_.x * 0.5f + (2 * r - 1) * wy, size_.y * 0.5f + 2 * y * halfHeight * 0.92f),
            3.2f * u, 0.5f * fade * f, static_cast<float>(i));
    }
}

void LaunchArrivalScene::drawSupernova(MagicMeshBuilder& mesh, float fade) const {
    const float t = time_;
    const float u = unitsPerPoint_;
    const MagicFloat3 centre = arrivalPoint(size_.x * 0.5f, size_.y * 0.5f);
    if (t < 0.085f) {
        const float m = 1 - t / 0.085f;
        // The flash grows from 76 to about 274 points while m takes its alpha to 0.
        const float radius = (1 + 2.6f * (1 - m)) * 76 * u;
        mesh.appendBillboard(centre, 0.86f * radius, arrivalTimes(palette_.dust, m), 10);
        mesh.appendBillboard(centre, radius, arrivalTimes(palette_.halo, 1.6f * m), 10);
    }
    if (t < 0.3f) {
        // This is the distance covered at a speed of 1650 points a second that decays
        // exponentially: about 281 points at 0.3 s, when the level reaches 0.
        const float rho = u * 1650 * (1 - std::exp(-4.2f * t)) / 4.2f;
        const float level = 0.55f * fade * std::pow(1 - t / 0.3f, 1.6f);
        for (int j = 0; j < 64; ++j) {
            const float theta = 2 * arrivalPi * static_cast<float>(j) / 64;
            drawMoteGlow(mesh, j % 3 != 0,
                         arrivalPoint(centre[0] + rho * std::cos(theta), centre[1] + rho * std::sin(theta)),
                         2.6f * u, level, theta);
        }
    }
    for (const auto& fragment : shell_) {
        const float e = fragment.eccentricity;
        const float m = 2 * arrivalPi * t / (0.78f * fragment.periodScale);
        const auto [x, y] = arrivalRotated(arrivalOrbit(m, e), fragment.periapsis);
        // Dividing by 1 + e, the orbit's farthest distance, puts that point at 148 × reach points
        // whatever the eccentricity. Fragments get there after half a period, 0.39 s at a
        // periodScale of 1, then fall back.
        const float scale = 148 * u * fragment.reach / (1 + e);
        const float k = std::clamp(std::hypot(x, y) / (1 + e), 0.0f, 1.0f);
        drawMoteGlow(mesh, fragment.cool, arrivalPoint(centre[0] + scale * x, centre[1] + scale * y),
                     u * fragment.radius * (0.6f + 0.4f * k), fade * (0.75f * std::pow(k, 0.6f) + 0.25f),
                     fragment.phase);
    }
}

} // namespace marlet
