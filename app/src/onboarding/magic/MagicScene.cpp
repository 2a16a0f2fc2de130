/*
 * Simulates the wand scene in short steps: pointer input or an automatic wave sets a target aim, a
 * spring carries the wand after it, and a large enough gesture casts. Pointer events only move the
 * target and gather gesture totals; the springing, sparks and the decision to cast happen in
 * update. Once started_ is set, input and spring stop, and the wand's exit, the flight, the reveal
 * and completion are computed from the time since the cast. Positions use a canvas 900 units high,
 * centred at 450, with y up.
 */
#include "onboarding/magic/MagicScene.hpp"

#include "design/Smoothstep.hpp"
#include "onboarding/magic/MagicLightWelcome.hpp"
#include "presence/MagicEasing.hpp"
#include "presence/MagicProjection.hpp"
#include "presence/MagicWandModel.hpp"
#include "presence/SolarPresenceMotion.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

constexpr float scenePi = 3.1415925f;
constexpr float springRate = 12.5f;
constexpr float meaningfulMove = 1.2f;
constexpr float automaticDelay = 7;
constexpr float waveDuration = 2.15f;
constexpr float traceLife = 0.46f;

float sceneLength2(MagicFloat2 v) {
    return std::hypot(v[0], v[1]);
}

MagicFloat2 sceneClampedAim(MagicFloat2 v) {
    return {magicClamp(v[0], -1, 1), magicClamp(v[1], -1, 1)};
}

// The shortest turn carrying the model's up axis onto `axis`; a half turn about z when opposite.
MagicFloat4 sceneArc(const MagicFloat3& axis) {
    const MagicFloat3 up{0, 1, 0};
    const float d = magicDot(up, axis);
    // Here the cross product and w both shrink to nothing, and normalising them would divide by
    // almost zero.
    if (d <= -1 + 1e-6f) {
        return {0, 0, 1, 0};
    }
    // For axis (1, 0, 0), c is (0, 0, -1) and w is 1, which normalises to about (0, 0, -0.707,
    // 0.707): a quarter turn about -z.
    const MagicFloat3 c = magicCross(up, axis);
    const float w = 1 + d;
    const float n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + w * w);
    return {c[0] / n, c[1] / n, c[2] / n, w / n};
}

// Quaternion product with w stored last. The result turns by b first and then by a, so the
// arguments cannot be swapped.
MagicFloat4 sceneProduct(const MagicFloat4& a, const MagicFloat4& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

} // namespace

MagicScene::MagicScene(float aspect) : width_(900 * aspect) {
    destination_ = {width_ / 2, 874};
    anchor_ = MagicFloat2{width_ / 2, 450};
    lastPointer_ = anchor_;
}

void MagicScene::update(float deltaTime) {
    const float delta = std::isfinite(deltaTime) ? magicClamp(deltaTime, 0, 1.0f / 15) : 0;
    // Steps last about 1/120 s at most: 0.02 s gives ceil(2.4) = 3. A delta of 0 still runs one
    // step of length 0, for which hPrime keeps emit from dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(delta * 120)));
    const float h = delta / static_cast<float>(steps);
    const float decay = std::exp(-springRate * h);
    const float hPrime = std::max(h, 0.001f);
    for (int i = 0; i < steps; ++i) {
        time_ += h;
        // The order matters: the wave sets the target, the spring follows it, then emit reads the
        // moved tip. automaticWave may cast, so the later calls test started_ again.
        if (!started_) {
            automaticWave();
            aimSpring(h, decay);
            emit(h, hPrime);
            completeGesture();
        }
        prune();
    }
}

void MagicScene::automaticWave() {
    if (!inputEnabled_ || !automaticArmedAt_ || started_) {
        return;
    }
    if (!automaticWaveStarted_) {
        // Waits from the later of arming and the last counted move: armed at 2 s and moved at 5 s,
        // the wave begins at 12 s.
        const float reference =
            std::max(*automaticArmedAt_, lastMeaningfulMovement_.value_or(*automaticArmedAt_));
        if (time_ - reference < automaticDelay) {
            return;
        }
        if (reducedMotion_) {
            cast();
            return;
        }
        automaticWaveStarted_ = time_;
        automaticOrigin_ = targetAim_;
        clearGesture();
    }
    const float u = (time_ - *automaticWaveStarted_) / waveDuration;
    // The envelope is zero at both ends, so the wave returns to the target it left from. At u =
    // 0.5 it is 1, and the offsets are -0.85 across and 0 up.
    const float envelope = std::sin(std::min(u, 1.0f) * scenePi);
    targetAim_ = sceneClampedAim({automaticOrigin_[0] + 0.85f * std::sin(3 * scenePi * u) * envelope,
                                  automaticOrigin_[1] + 0.72f * std::sin(2 * scenePi * u) * envelope});
    // Keeps emit leaving sparks during the wave. lastMeaningfulMovement_ stays untouched, so a
    // hint that is due remains due.
    lastInput_ = time_;
    if (u >= 1) {
        cast();
    }
}

void MagicScene::pointerMoved(MagicFloat2 to) {
    if (!inputEnabled_ || started_ || !std::isfinite(to[0]) || !std::isfinite(to[1])) {
        return;
    }
    const MagicFloat2 q{magicClamp(to[0], 0, width_), magicClamp(to[1], 0, height_)};
    // The first position after a reset is only a reference, so the wand does not jump to wherever
    // the pointer comes in.
    if (!anchor_ || !lastPointer_) {
        anchor_ = q;
        anchorAim_ = aim_;
        lastPointer_ = q;
        return;
    }
    const float moved = sceneLength2({q[0] - (*lastPointer_)[0], q[1] - (*lastPointer_)[1]});
    // Aim follows the offset from the anchor: 230 units to the right adds 0.5. This comes before
    // the jitter test, so small moves steer too.
    targetAim_ = sceneClampedAim(
        {anchorAim_[0] + (q[0] - (*anchor_)[0]) / 460, anchorAim_[1] + (q[1] - (*anchor_)[1]) / 330});
    // Small jitter adds up against the last counted position until it counts.
    if (moved < meaningfulMove) {
        return;
    }
    // A counted move takes over from the wave. Anchoring at the present pointer and aim avoids a
    // jump, and the automatic delay starts again.
    if (automaticWaveStarted_) {
        automaticWaveStarted_.reset();
        automaticArmedAt_ = time_;
        anchor_ = q;
        anchorAim_ = aim_;
        targetAim_ = aim_;
        clearGesture();
    }
    const MagicFloat2 previous = *lastPointer_;
    lastPointer_ = q;
    lastMeaningfulMovement_ = time_;
    if (reducedMotion_ || smoothstep<float>((time_ - 0.18f) / 1.55f) <= 0.99f) {
        return;
    }
    MagicFloat2 lo = extentMin_, hi = extentMax_;
    // clearGesture leaves the old extents standing, so a new gesture replaces them here, from the
    // previous position so that its first stroke counts.
    if (!gestureStart_) {
        gestureStart_ = time_;
        lo = hi = previous;
    }
    // The caps keep a leap or a pause from finishing the gesture: 300 units at once add 45, and a
    // still second adds 1/12 s.
    path_ += std::min(moved, 45.0f);
    const float gap = time_ - lastInput_;
    activeGestureTime_ += gap < 0 ? 0 : std::min(gap, 1.0f / 12);
    extentMin_ = {std::min(lo[0], q[0]), std::min(lo[1], q[1])};
    extentMax_ = {std::max(hi[0], q[0]), std::max(hi[1], q[1])};
    lastInput_ = time_;
}

void MagicScene::resetPointer() {
    anchor_.reset();
    lastPointer_.reset();
    clearGesture();
    // Otherwise the spring would go on pulling toward the old pointer's target.
    targetAim_ = aim_;
}

void MagicScene::clearGesture() {
    gestureStart_.reset();
    readySince_.reset();
    path_ = 0;
    activeGestureTime_ = 0;
}

// A critically damped spring, solved exactly over the step.
void MagicScene::aimSpring(float h, float decay) {
    for (int i = 0; i < 2; ++i) {
        // x and w are taken from the old aim and velocity before either is overwritten. From rest
        // at a distance of 1, a step of 1/120 s leaves about 0.995.
        const float x = aim_[i] - targetAim_[i];
        const float w = (aimVelocity_[i] + springRate * x) * h;
        aim_[i] = targetAim_[i] + (x + w) * decay;
        aimVelocity_[i] = (aimVelocity_[i] - springRate * w) * decay;
    }
}

void MagicScene::emit(float h, float hPrime) {
    if (started_ || reducedMotion_ || smoothstep<float>((time_ - 0.18f) / 1.55f) <= 0.95f) {
        return;
    }
    if (!(time_ - lastInput_ < 0.18f || sceneLength2(aimVelocity_) > 0.08f)) {
        return;
    }
    const MagicFloat3 tip = wandTip();
    const MagicFloat3 last = trace_.empty() ? tip : trace_.back().point;
    const float d = magicLength(magicSub(last, tip));
    if (trace_.empty() || d > 1.4f) {
        trace_.push_back({tip, time_});
    }
    const float speed = d / hPrime;
    // The rate runs from 90 to 490 sparks a second. At 90, a step of 1/120 s yields 0.75 of a
    // spark, so emission_ carries the fraction over.
    emission_ += h * (std::min(0.24f * speed, 400.0f) + 90);
    while (emission_ >= 1) {
        spawnSpark(tip, std::min(speed / 900, 1.0f) + 0.5f);
        emission_ -= 1;
    }
}

bool MagicScene::gestureComplete() const {
    // The diagonal of the covered box keeps a long scribble on one spot from counting; 176 by 132
    // just reaches 220.
    return path_ >= requiredGesturePath &&
           sceneLength2({extentMax_[0] - extentMin_[0], extentMax_[1] - extentMin_[1]}) >= 220 &&
           activeGestureTime_ >= minimumGestureTime;
}

void MagicScene::completeGesture() {
    if (started_) {
        return;
    }
    const bool complete = gestureComplete();
    if (complete && !reducedMotion_ && smoothstep<float>((time_ - 0.18f) / 1.55f) > 0.95f) {
        if (!readySince_) {
            readySince_ = time_;
        }
        // Casts once the pointer has rested for 0.26 s, or 0.65 s after the gesture became
        // complete if it keeps moving.
        if (time_ - lastInput_ > 0.26f || time_ - *readySince_ > 0.65f) {
            cast();
            return;
        }
    }
    if (time_ - lastInput_ > 1.4f && !complete) {
        clearGesture();
    }
}

void MagicScene::cast() {
    if (!inputEnabled_ || started_) {
        return;
    }
    castAim_ = aim_;
    castVelocity_ = aimVelocity_;
    // Set before wandPose is called below, which reads the saved aim and velocity only once
    // started_ has a value. It also makes a second cast do nothing.
    started_ = time_;
    if (reducedMotion_) {
        return;
    }
    const MagicFloat3 tip = wandPose(0.0f).apply({0, MagicWandModel::tip[1] * toolScale, 0});
    for (int i = 0; i < 110; ++i) {
        spawnSpark(tip, 1.3f);
    }
}

void MagicScene::spawnSpark(const MagicFloat3& at, float k) {
    const float r1 = random_.next(), r2 = random_.next(), r3 = random_.next(), r4 = random_.next();
    const float r5 = random_.next(), r6 = random_.next(), r7 = random_.next();
    // The angle spreads sparks around the vertical and doubles as their phase. Cubing r6 favours
    // small ones: 0.5 gives a radius of 1.375, 1 gives 5.75.
    const float theta = 2 * scenePi * r1;
    sparks_.push_back({.origin = at,
                       .velocity = {std::cos(theta) * (85 * r2 + 25) * k, (115 * r3 + 20) * k,
                                    std::sin(theta) * (100 * r4 + 35) * k},
                       .born = time_,
                       .life = 0.9f * r5 + 0.4f,
                       .radius = 5 * r6 * r6 * r6 + 0.75f,
                       .phase = theta,
                       .cool = r7 < 0.23f});
}

void MagicScene::prune() {
    std::erase_if(sparks_, [&](const MagicSpark& s) { return time_ - s.born > s.life; });
    // New entries are appended, so cutting from the front drops the oldest.
    if (sparks_.size() > maximumSparks) {
        sparks_.erase(sparks_.begin(), sparks_.end() - static_cast<std::ptrdiff_t>(maximumSparks));
    }
    std::erase_if(trace_, [&](const MagicTrace& t) { return time_ - t.born > traceLife; });
    if (trace_.size() > maximumTrace) {
        trace_.erase(trace_.begin(), trace_.end() - static_cast<std::ptrdiff_t>(maximumTrace));
    }
}

float MagicScene::revealTime() const {
    // Negative while the flight is under way; reduced motion has no flight, so its reveal begins
    // at the cast.
    return elapsed() - (reducedMotion_ ? 0 : launchDelay + flightDuration);
}

platform::Rect MagicScene::presenceFrame() const {
    const double s = presenceScale_;
    const auto canvas = SolarPresenceMotion::defaultScene;
    // Centred across on the destination, with the top edge sourceDepth * s above it.
    return {{destination_[0] - 0.5 * s * canvas.width,
             destination_[1] - s * canvas.height + SolarPresenceMotion::sourceDepth * s},
            {s * canvas.width, s * canvas.height}};
}

bool MagicScene::handoffDue() const {
    return revealTime() >= (presenceIsTop_ ? MagicLightWelcome::handoffTime(reducedMotion_) : 0.05f);
}

bool MagicScene::isComplete() const {
    const float reveal = reducedMotion_ ? 0 : launchDelay + flightDuration;
    const float welcome = presenceIsTop_ ? MagicLightWelcome::duration(reducedMotion_) : 0.65f;
    // With reduced motion and the presence not at the top, this is 0.65 + 0.15 = 0.8 s after the
    // cast.
    return started_ && time_ - *started_ >= reveal + welcome + 0.15f;
}

bool MagicScene::hintDue() const {
    return !started_ && time_ - lastMeaningfulMovement_.value_or(0) >= 3;
}

float MagicScene::introProgress() const {
    // Starts at 0.18 s and is full at 1.73 s. Gesture counting, sparks and casting by gesture wait
    // on the same curve.
    return reducedMotion_ ? 1 : smoothstep<float>((time_ - 0.18f) / 1.55f);
}

float MagicScene::charge() const {
    if (started_) {
        return 1 - smoothstep<float>(elapsed() / 1.8f);
    }
    if (automaticWaveStarted_) {
        return smoothstep<float>((time_ - *automaticWaveStarted_) / waveDuration);
    }
    // The lesser share wins: full path with half the time gives 0.5. A finished gesture or wave
    // stands at 1, where the fall after a cast begins.
    return std::min(magicClamp(path_ / requiredGesturePath, 0, 1),
                    magicClamp(activeGestureTime_ / minimumGestureTime, 0, 1));
}

float MagicScene::arrival() const {
    return reducedMotion_ ? smoothstep<float>(2 * elapsed()) : smoothstep<float>((elapsed() - 1.23f) / 0.7f);
}

MagicFloat3 MagicScene::unproject(MagicFloat2 screen, float z) const {
    // Finds the point at depth z on the eye's ray through the given point of the z = 0 plane.
    // Halfway to the camera k is 0.5, so 100 units off centre become 50.
    const float k = 1 - z / MagicProjection::cameraDistance;
    return {width_ / 2 + (screen[0] - width_ / 2) * k, 450 + (screen[1] - 450) * k, z};
}

// Before a cast `at` changes nothing, as the pose follows the live aim and time_. After it, the
// pose can be had for a chosen moment.
MagicPose MagicScene::wandPose(std::optional<float> at) const {
    const float e = at.value_or(elapsed());
    const float ep = std::max(e, 0.0f);
    MagicFloat2 a = aim_;
    float b = 0;
    if (started_) {
        // Carries the wand on in its last direction and back again: the factor peaks at 1/7 s, at
        // about 0.053, then fades to 0.
        const float coast = ep * std::exp(-7 * ep);
        a = {castAim_[0] + castVelocity_[0] * coast, castAim_[1] + castVelocity_[1] * coast};
        b = reducedMotion_ ? 0 : smoothstep<float>((e - 0.6f) / 1.2f);
    }
    // Continues the scene's clock through the cast, so the bobbing does not skip.
    const float tt = started_ ? *started_ + ep : time_;
    const float c = reducedMotion_ ? 0
                                   : smoothstep<float>((tt - 0.18f) / 1.55f) *
                                         (started_ ? 1 - smoothstep<float>(e / 0.55f) : 1);
    const float bobX = 9 * c * std::sin(1.65f * tt);
    const float bobY = 6 * c * std::sin(1.27f * tt + 0.5f);
    const float handDepth = 650 + 14 * c * std::sin(1.4f * tt);
    const MagicFloat3 hand =
        unproject({0.65f * width_ + 12 * a[0] + 190 * b + bobX, -130 + 6 * a[1] - 760 * b + bobY}, handDepth);
    const MagicFloat3 target{width_ / 2 + 365 * a[0] + bobX + 35 * b, 450 + 208 * a[1] + bobY - 10 * b, 0};
    const MagicFloat3 eye{width_ / 2, 450, MagicProjection::cameraDistance};
    const MagicFloat3 d = magicNormalized(magicSub(target, eye));
    // The tip lies on the eye's ray through the target, one wand length from the hand, so it is
    // always drawn exactly at the target.
    const float length = MagicWandModel::tip[1] * toolScale;
    const MagicFloat3 w = magicSub(eye, hand);
    const float wd = magicDot(w, d);
    // The far crossing of the ray with a sphere of one wand length around the hand. If the ray
    // misses the sphere, the clamp avoids the root of a negative number and takes the ray's
    // nearest point.
    const float s = -wd + std::sqrt(std::max(wd * wd - magicDot(w, w) + length * length, 0.0f));
    const MagicFloat3 tip = magicAdd(eye, magicScaled(d, s));
    const MagicFloat3 axis = magicNormalized(magicSub(tip, hand));
    const float roll = 0.4f * a[0] - 0.3f + 0.055f * c * std::sin(1.13f * tt);
    // Turns about the model's own up axis before the arc is applied, so rolling leaves the tip in
    // place.
    const MagicFloat4 twist{0, std::sin(roll / 2), 0, std::cos(roll / 2)};
    return {{hand[0], hand[1], handDepth, 0}, sceneProduct(sceneArc(axis), twist)};
}

MagicFloat3 MagicScene::wandTip() const {
    return wandPose().apply({0, MagicWandModel::tip[1] * toolScale, 0});
}

MagicFloat3 MagicScene::flightPoint(float progress, float bend) const {
    // The pose at launchDelay is fixed once cast, so the path's start stays put while the wand
    // moves away.
    const MagicFloat3 tip = wandPose(launchDelay).apply({0, MagicWandModel::tip[1] * toolScale, 0});
    const MagicFloat2 start = MagicProjection::project(tip, size());
    const MagicFloat2 delta{destination_[0] - start[0], destination_[1] - start[1]};
    // At least 1, so a start on the destination does not divide by zero.
    const float distance = std::max(sceneLength2(delta), 1.0f);
    const MagicFloat2 n{-delta[1] / distance, delta[0] / distance};
    // A distance of 500 gives a bulge of 240, which with no bend pushes the control points 240 and
    // 115.2 to the side. The curve's ends stay put whatever the bend.
    const float bulge = magicClamp(0.48f * distance, 175, 270);
    const float u = magicClamp(progress, 0, 1);
    const float v = 1 - u;
    MagicFloat2 point{};
    for (int i = 0; i < 2; ++i) {
        const float p1 = start[i] + 0.17f * delta[i] + n[i] * (bulge + bend);
        const float p2 = start[i] + 0.8f * delta[i] + n[i] * (0.65f * bend + 0.48f * bulge);
        point[i] =
            v * v * v * start[i] + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * destination_[i];
    }
    // Depth eases from the tip's to 15, while unproject keeps the drawn point on the curve.
    return unproject(point, tip[2] + (15 - tip[2]) * smoothstep<float>(u));
}

std::vector<MagicFloat3> MagicScene::flightPath(float from, float to) const {
    std::vector<MagicFloat3> points;
    points.reserve(25);
    for (int i = 0; i <= 24; ++i) {
        // 24 equal parts with both ends included; flightPoint clamps progress outside 0 to 1, so
        // such points gather at an end.
        points.push_back(flightPoint(from + (to - from) * static_cast<float>(i) / 24, 0));
    }
    return points;
}

} // namespace marlet
