#pragma once

#include "platform/desktop/Geometry.hpp"
#include "presence/MagicMeshBuilder.hpp"
#include "presence/MagicPose.hpp"
#include "presence/MagicScene.hpp"

#include <optional>
#include <vector>

namespace marlet {

// A point the wand tip passed, in world units and scene seconds.
struct MagicTrace {
    MagicFloat3 point{};
    float born = 0;
};

// The first run's magic-wand scene: the wand follows the pointer until a wave, Space or the wait
// casts it, then a light flies to the presence and opens there. Screen 900 units high, y up,
// origin bottom left; the eye 1900 units in front of the screen's centre. Main thread.
class MagicScene {
public:
    static constexpr float toolScale = 2.65f;
    static constexpr float requiredGesturePath = 733.3333f;
    static constexpr float minimumGestureTime = 1.6f;
    static constexpr float launchDelay = 0.18f;
    static constexpr float flightDuration = 1.2f;
    static constexpr std::size_t maximumSparks = 650;
    static constexpr std::size_t maximumTrace = 70;

    explicit MagicScene(float aspect);

    // Fixed sub-steps of at most 1/120 s; a frame longer than 1/15 s counts as 1/15 s.
    void update(float deltaTime);
    // A pointer position in scene units.
    void pointerMoved(MagicFloat2 to);
    // The pointer left: its anchor and the gesture are forgotten.
    void resetPointer();
    void cast();
    void armAutomatic() { automaticArmedAt_ = time_; }

    bool isAwaitingCast() const { return !started_; }
    MagicFloat2 size() const { return {width_, height_}; }
    // Since the cast; −1 before it.
    float elapsed() const { return started_ ? time_ - *started_ : -1; }
    // Since the light landed at the presence.
    float revealTime() const;
    // Scene units, y up.
    platform::Rect presenceFrame() const;
    bool handoffDue() const;
    bool isComplete() const;
    bool hintDue() const;
    float introProgress() const;
    float charge() const;
    float arrival() const;
    MagicPose wandPose(std::optional<float> elapsed = std::nullopt) const;
    MagicFloat3 wandTip() const;
    MagicFloat3 flightPoint(float progress, float bend) const;
    std::vector<MagicFloat3> flightPath(float from, float to) const;

    // The frame's solid wand, and its glow drawn over it (both rebuilt on every call).
    std::vector<MagicVertex> wandMesh() const;
    std::vector<MagicVertex> effectsMesh() const;

    bool inputEnabled() const { return inputEnabled_; }
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    MagicFloat2 destination() const { return destination_; }
    void setDestination(MagicFloat2 destination) { destination_ = destination; }
    bool presenceIsTop() const { return presenceIsTop_; }
    void setPresenceIsTop(bool top) { presenceIsTop_ = top; }
    float presenceScale() const { return presenceScale_; }
    void setPresenceScale(float scale) { presenceScale_ = scale; }
    bool reducedMotion() const { return reducedMotion_; }
    void setReducedMotion(bool reduced) { reducedMotion_ = reduced; }

    float time() const { return time_; }
    std::optional<float> started() const { return started_; }
    MagicFloat2 aim() const { return aim_; }
    MagicFloat2 targetAim() const { return targetAim_; }
    MagicFloat2 aimVelocity() const { return aimVelocity_; }
    std::optional<MagicFloat2> lastPointer() const { return lastPointer_; }
    std::optional<float> lastMeaningfulMovement() const { return lastMeaningfulMovement_; }
    std::optional<float> automaticWaveStarted() const { return automaticWaveStarted_; }
    std::optional<float> automaticArmedAt() const { return automaticArmedAt_; }
    float path() const { return path_; }
    float activeGestureTime() const { return activeGestureTime_; }
    const std::vector<MagicSpark>& sparks() const { return sparks_; }
    const std::vector<MagicTrace>& trace() const { return trace_; }

    static void appendMote(MagicMeshBuilder& builder, const MagicFloat3& at, float radius, float level,
                           float phase, bool cool, float time);

private:
    void automaticWave();
    void aimSpring(float h, float decay);
    void emit(float h, float hPrime);
    void completeGesture();
    void prune();
    void clearGesture();
    bool gestureComplete() const;
    void spawnSpark(const MagicFloat3& at, float intensity);
    // The screen point at depth z, seen from the eye.
    MagicFloat3 unproject(MagicFloat2 screen, float z) const;

    void appendIntroSwirl(MagicMeshBuilder& builder) const;
    void appendTipHalo(MagicMeshBuilder& builder) const;
    void appendTraceRibbon(MagicMeshBuilder& builder) const;
    void appendSparks(MagicMeshBuilder& builder) const;
    void appendFlight(MagicMeshBuilder& builder) const;
    void appendArrivalFlash(MagicMeshBuilder& builder) const;

    bool inputEnabled_ = true;
    std::optional<float> automaticArmedAt_;
    std::optional<float> automaticWaveStarted_;
    MagicFloat2 automaticOrigin_{0, 0};
    float width_;
    float height_ = 900;
    MagicFloat2 destination_{720, 874};
    bool presenceIsTop_ = true;
    float presenceScale_ = 1;
    bool reducedMotion_ = false;
    float time_ = 0;
    std::optional<float> started_;
    MagicFloat2 aim_{0, 0};
    MagicFloat2 targetAim_{0, 0};
    MagicFloat2 aimVelocity_{0, 0};
    MagicFloat2 castAim_{0, 0};
    MagicFloat2 castVelocity_{0, 0};
    MagicFloat2 anchorAim_{0, 0};
    std::optional<MagicFloat2> anchor_;
    std::optional<MagicFloat2> lastPointer_;
    float lastInput_ = -10;
    std::optional<float> lastMeaningfulMovement_;
    std::optional<float> gestureStart_;
    std::optional<float> readySince_;
    float path_ = 0;
    float activeGestureTime_ = 0;
    MagicFloat2 extentMin_{0, 0};
    MagicFloat2 extentMax_{0, 0};
    float emission_ = 0;
    MagicSeededRandom random_{0x16669};
    std::vector<MagicSpark> sparks_;
    std::vector<MagicTrace> trace_;
};

} // namespace marlet
