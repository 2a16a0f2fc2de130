// What the magic scene draws each frame: the solid wand, and the glow over it in six layers, from
// the intro's swirl of motes to the flash where the light lands.
#include "onboarding/magic/MagicScene.hpp"
#include "design/Smoothstep.hpp"
#include "presence/MagicAirRibbon.hpp"
#include "presence/MagicEasing.hpp"
#include "presence/MagicProjection.hpp"
#include "presence/MagicWandModel.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

// The golden angle in radians, about 137.5°: motes placed i steps round a circle never line up
// into spokes.
constexpr float goldenAngle = 2.39996f;
constexpr MagicFloat4 warmMote{1, 0.74f, 0.3f, 1};
constexpr MagicFloat4 coolMote{1, 0.95f, 0.72f, 1};

MagicFloat4 effectsColour(float r, float g, float b, float alpha) {
    return {r, g, b, alpha};
}

} // namespace

// Draws a mote as two billboards at one point, a faint haze at four times the radius and a bright
// core at 1.9 times. Squaring the sine keeps the core between 0.65 and 1.0 of the level, so it
// dims but never goes out; phase keeps neighbouring motes out of step.
void MagicScene::appendMote(MagicMeshBuilder& builder, const MagicFloat3& at, float radius, float level,
                            float phase, bool cool, float time) {
    const MagicFloat4& colour = cool ? coolMote : warmMote;
    builder.appendBillboard(at, 4 * radius, {colour[0], colour[1], colour[2], 0.11f * level}, 10);
    const float twinkle = std::sin(4.5f * time + phase);
    builder.appendBillboard(at, 1.9f * radius,
                            {colour[0], colour[1], colour[2], level * (0.65f + 0.35f * twinkle * twinkle)},
                            13);
}

std::vector<MagicVertex> MagicScene::wandMesh() const {
    // An empty mesh means no wand: at once after the cast with reduced motion, otherwise from 1.8
    // s, which is 0.42 s after the flight ends at 0.18 + 1.2 = 1.38 s.
    if (started_ && (reducedMotion_ || elapsed() >= 1.8f)) {
        return {};
    }
    const MagicPose pose = wandPose();
    return MagicWandModel::mesh(pose.position, pose.rotation, toolScale);
}

std::vector<MagicVertex> MagicScene::effectsMesh() const {
    MagicMeshBuilder builder({width_ / 2, 450, MagicProjection::cameraDistance});
    appendIntroSwirl(builder);
    appendTipHalo(builder);
    // With reduced motion only the tip halo and the arrival flash remain, since the swirl makes
    // the same check itself.
    if (!reducedMotion_) {
        appendTraceRibbon(builder);
        appendSparks(builder);
        appendFlight(builder);
    }
    appendArrivalFlash(builder);
    // The vertices are a member of the builder, so a plain return would copy them.
    return std::move(builder.vertices);
}

void MagicScene::appendIntroSwirl(MagicMeshBuilder& builder) const {
    // The last mote is home and faded out at 0.03 + 0.58 + 1.15 = 1.76 s, so the cut at 2.15 s
    // takes nothing visible away.
    if (reducedMotion_ || time_ >= 2.15f) {
        return;
    }
    constexpr int motes = 540;
    builder.vertices.reserve(builder.vertices.size() + motes * 12);
    const MagicPose pose = wandPose();
    const float fadeIn = smoothstep<float>(time_ / 0.2f);
    for (int i = 0; i < motes; ++i) {
        const float f = static_cast<float>(i) / (motes - 1);
        const float alpha = goldenAngle * static_cast<float>(i);
        // Each mote's own progress, started later the higher its index: the first runs from 0.03
        // to 1.18 s, the last from 0.61 to 1.76 s.
        const float g = smoothstep<float>((time_ - 0.03f - 0.58f * f) / 1.15f);
        const float rho = 7 * (1 - f) + 2;
        // Where the mote ends up, in the wand's own frame: y runs from −54 to 230 while the radius
        // narrows from 9 to 2. Going through the pose keeps the homes on the wand as it moves.
        const MagicFloat3 home =
            pose.apply(magicScaled({std::cos(alpha) * rho, 284 * f - 54, std::sin(alpha) * rho}, toolScale));
        // The mote starts 20 to 140 units out and unwinds 5.5 radians on its way in; at g = 1 the
        // spread is zero and it sits exactly on its home.
        const float o = alpha + 5.5f * (1 - g);
        const float spread = (1 - g) * (80 + 60 * std::sin(1.7f * alpha));
        const MagicFloat3 at =
            magicAdd(home, {std::cos(o) * spread, 1.9f * std::sin(0.75f * o) * spread, std::sin(o) * spread});
        const float level = fadeIn * (1 - smoothstep<float>((g - 0.77f) / 0.23f));
        appendMote(builder, at, 1.1f + 0.37f * static_cast<float>(i % 7), level, alpha, i % 5 == 0, time_);
    }
}

void MagicScene::appendTipHalo(MagicMeshBuilder& builder) const {
    // Before the cast only, and not until the intro's curve passes 0.7, about 1.2 s in; reduced
    // motion shows it from the first frame.
    if (started_ || !(reducedMotion_ || smoothstep<float>((time_ - 0.18f) / 1.55f) > 0.7f)) {
        return;
    }
    const float k =
        (reducedMotion_ ? 1 : 0.92f + 0.08f * std::sin(2.4f * time_)) * (0.38f + 0.62f * charge());
    const MagicFloat3 tip = wandTip();
    builder.appendBillboard(tip, 48, effectsColour(1, 0.66f, 0.22f, 0.09f * k), 10);
    builder.appendBillboard(tip, 21, effectsColour(1, 0.72f, 0.28f, 0.5f * k), 10);
    appendMote(builder, tip, 7, 0.95f, 0, false, time_);
}

void MagicScene::appendTraceRibbon(MagicMeshBuilder& builder) const {
    if (trace_.size() < 2) {
        return;
    }
    // The whole ribbon fades with the age of its last point: 0.23 s old gives 0.5, and from 0.46 s
    // it is invisible. The size check above also keeps back() off an empty trace.
    const float freshness = magicClamp(1 - (time_ - trace_.back().born) / 0.46f, 0, 1);
    std::vector<MagicFloat3> points;
    points.reserve(trace_.size());
    for (const auto& entry : trace_) {
        points.push_back(entry.point);
    }
    MagicAirRibbon::append(builder, MagicAirRibbon::smooth(points), 0.55f * freshness, time_,
                           MagicAirRibbon::haze, MagicAirRibbon::body, MagicAirRibbon::core,
                           MagicAirRibbon::strands);
}

void MagicScene::appendSparks(MagicMeshBuilder& builder) const {
    builder.vertices.reserve(builder.vertices.size() + sparks_.size() * 12);
    for (const auto& spark : sparks_) {
        const float age = time_ - spark.born;
        // The clamp matters to the pow below, where a spark past its life would give a negative
        // base and so NaN.
        const float kappa = magicClamp(age / spark.life, 0, 1);
        const float sigma = spark.phase + 3 * age;
        // The position is worked out from the age alone, so drawing changes no spark. The sway is
        // zero at birth and widens with age, while the fall term amounts to 88 units/s² downwards.
        const MagicFloat3 at{spark.origin[0] + spark.velocity[0] * age + 12 * age * std::sin(sigma),
                             spark.origin[1] + spark.velocity[1] * age - 44 * age * age,
                             spark.origin[2] + spark.velocity[2] * age + 18 * age * std::cos(sigma)};
        appendMote(builder, at, spark.radius * (1 - 0.4f * kappa), std::pow(1 - kappa, 1.5f), spark.phase,
                   spark.cool, time_);
    }
}

void MagicScene::appendFlight(MagicMeshBuilder& builder) const {
    const float e = elapsed();
    if (!started_ || e < launchDelay || e >= launchDelay + flightDuration) {
        return;
    }
    const float p = magicClamp((e - launchDelay) / flightDuration, 0, 1);
    const float s = smoothstep<float>(p);
    // Over the last 0.22 of the path tail drops from 1 to 0 and draws the trail, the bend and the
    // scatter into the head together, so the light lands as one point.
    const float tail = 1 - smoothstep<float>((s - 0.78f) / 0.22f);
    const float fA = 1 - tail;
    const float glow = 1 - smoothstep<float>((s - 0.84f) / 0.16f);
    if (s > 0.02f) {
        // The trail reaches 0.23 of the path behind the head, held at the start: s = 0.5 draws
        // from 0.27, s = 0.1 from 0.
        const auto trail = flightPath(std::max(s - 0.23f * tail, 0.0f), s);
        builder.appendStrip(trail, 7, effectsColour(1, 0.7f, 0.28f, 0.16f * glow));
        builder.appendStrip(trail, 1.4f, effectsColour(1, 0.96f, 0.76f, 0.55f * glow));
    }
    constexpr int motes = 210;
    for (int i = 0; i < motes; ++i) {
        const float f = static_cast<float>(i) / (motes - 1);
        const float alpha = goldenAngle * static_cast<float>(i);
        // Later motes lag further, up to 0.42 of the path: at s = 0.5 the last one is at 0.08.
        const float t = std::max(s - 0.42f * f * tail, 0.0f);
        const float bend = tail * std::sin(alpha) * (15 * f + 18);
        const float spin = 3 * p + alpha;
        const float rho = (6 * f + 2) * tail;
        const MagicFloat3 at = magicAdd(flightPoint(t, bend),
                                        {std::cos(spin) * rho, std::sin(spin) * rho, std::sin(alpha) * rho});
        appendMote(builder, at, (0.8f + 0.32f * static_cast<float>(i % 7)) * (1 - 0.88f * fA),
                   glow * (1 - 0.7f * f), alpha, i % 4 == 0, time_);
    }
    const MagicFloat3 head = flightPoint(s, 0);
    builder.appendBillboard(head, 52, effectsColour(1, 0.77f, 0.38f, 0.18f * glow), 10);
    builder.appendBillboard(head, 22, effectsColour(1, 0.86f, 0.51f, 0.8f * glow), 10);
}

void MagicScene::appendArrivalFlash(MagicMeshBuilder& builder) const {
    if (arrival() <= 0) {
        return;
    }
    const float e = elapsed();
    // Rises from 1.25 to 1.40 s after the cast, holds, then falls from 1.49 to 1.72 s, so it is
    // already growing when the flight ends at 1.38 s.
    const float h = smoothstep<float>((e - 1.25f) / 0.15f) * (1 - smoothstep<float>((e - 1.49f) / 0.23f));
    if (h <= 0.001f) {
        return;
    }
    const MagicFloat3 at = unproject(destination_, 12);
    builder.appendBillboard(at, 65, effectsColour(1, 0.78f, 0.42f, 0.3f * h), 10);
    builder.appendBillboard(at, 19, effectsColour(1, 0.87f, 0.65f, 0.7f * h), 10);
}

} // namespace marlet
