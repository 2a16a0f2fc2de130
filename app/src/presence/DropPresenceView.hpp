#pragma once

#include "platform/desktop/Window.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/gpu/DrawableLayer.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "presence/DropPlacement.hpp"
#include "presence/DropUniforms.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

enum class DropState : std::uint8_t { idle, recording, recognizing, succeeded };

struct DropPresencePipelines;
namespace platform::gpu {
class CommandBuffer;
}

// The GPU-drawn content of one presence window: it animates the water drop (or the solar field) from
// the microphone level and the dictation state, once per display frame, and rests when nothing
// moves. At rest it shows its last frame again each beat and lets the GPU go a few seconds after
// that frame; the next frame that moves takes it back. Main thread.
class DropPresenceView : public std::enable_shared_from_this<DropPresenceView> {
public:
    enum class Gate { draw, drawAfterReset, skip };
    static constexpr int maxFramesInFlight = 2;
    static constexpr double compositorSilence = 2;
    // How long the GPU stays held after the last frame, for a rest that ends at once.
    static constexpr double gpuLinger = 3;

    // Holds the process's shared GPU objects only while it draws.
    static std::shared_ptr<DropPresenceView> make(platform::Size size);
    explicit DropPresenceView(platform::Size size);
    ~DropPresenceView();
    DropPresenceView(const DropPresenceView&) = delete;
    DropPresenceView& operator=(const DropPresenceView&) = delete;

    // The window the view fills; its screen gives the backing scale (2 without one).
    void setWindow(std::shared_ptr<platform::Window> window);
    void layout();

    void setState(DropState state, bool particleOnly, bool cloud);
    void setWelcomeActive(bool active);
    void configureCornerMotion(double backingScale);
    void configureSolarTop();
    void configureSolarCorner(DropPlacement placement);

    void start();
    void pause();
    void stop();
    void advance();

    // Draw with fewer than two frames in flight; with two, only after two silent seconds.
    static Gate frameGate(int inFlight, double sinceLastSubmit);
    DropUniforms dropUniforms(double now, float frameLevel) const;
    SolarUniforms solarUniforms(double now) const;

    DropRenderTransform renderTransform{{560, 340}, {280, 2}, {280, 2}, 0, 1};
    double topVisualScale = 1;

    const std::shared_ptr<platform::gpu::DrawableLayer>& metal() const { return metal_; }
    DropState state() const { return state_; }
    bool solarMode() const { return solarMode_; }
    float solarEdgeSide() const { return solarEdgeSide_; }
    bool cornerMotion() const { return cornerMotion_; }
    bool isLinkRunning() const { return link_.has_value(); }
    bool hasIdleBeat() const { return idleBeat_ != nullptr; }
    bool holdsGpu() const { return shared_ != nullptr; }
    int inFlight() const { return inFlight_; }
    float emergence() const { return E_; }
    float levelFast() const { return levelFast_; }
    float recognition() const { return recogA_; }
    float success() const { return successA_; }
    // The uniforms of the last drop frame that was submitted.
    const std::optional<DropUniforms>& lastSubmitted() const { return lastSubmitted_; }
    // The solar field's intermediate targets: the scene, then its two bloom halves.
    const std::shared_ptr<platform::gpu::Texture>& solarSceneTexture() const { return solarSceneTexture_; }
    const std::shared_ptr<platform::gpu::Texture>& solarBloomATexture() const { return solarBloomATexture_; }
    const std::shared_ptr<platform::gpu::Texture>& solarBloomBTexture() const { return solarBloomBTexture_; }

private:
    void startLink();
    void pauseLink();
    void invalidateIdleBeat();
    // The shared GPU objects, taken again after a rest; false when they cannot be had.
    bool holdGpu();
    void releaseGpuAfterLinger();
    void releaseGpu();
    void observeOcclusion();
    double backingScale() const;
    bool renderDropFrame(double now, const DropUniforms& uniforms);
    bool renderSolarFrame(double now);
    // The frame gate and the next drawable, or none when no frame may be drawn now.
    std::shared_ptr<platform::gpu::Drawable> openFrame(double now, const std::string& resetLine);
    void submitFrame(platform::gpu::CommandBuffer& commands,
                     const std::shared_ptr<platform::gpu::Drawable>& drawable, double now);
    bool makeSolarTextures();
    bool reduceMotion() const;
    bool renderFrame(double now, float frameLevel);
    void beat();

    std::shared_ptr<platform::gpu::DrawableLayer> metal_ = platform::gpu::DrawableLayer::make();
    std::shared_ptr<DropPresencePipelines> shared_;
    std::weak_ptr<platform::Window> window_;
    platform::Size bounds_;
    std::optional<platform::ui::DisplayLink::Token> link_;
    std::weak_ptr<int> linkLifetime_;
    std::shared_ptr<platform::Timer> idleBeat_;
    std::shared_ptr<platform::Timer> gpuRelease_;
    platform::NotificationCenter::Token obsOcclusion_;
    bool observingOcclusion_ = false;
    bool wasVisible_ = true;

    bool solarMode_ = false;
    float solarEdgeSide_ = 0;
    bool cornerMotion_ = false;
    double cornerBackingScaleFactor_ = 2;
    double lastTick_ = 0;
    double idleAt_ = 0;
    float idleLv_ = 0;
    DropState state_ = DropState::idle;
    float E_ = 0;
    float EV_ = 0;
    float targetE_ = 0;
    float str_ = 0;
    float strv_ = 0;
    float level_ = 0;
    float levelFast_ = 0;
    bool solarCalibration_;
    float recogA_ = 0;
    double recogStart_ = 0;
    float recogReveal_ = 1;
    float recogVoice_ = 0;
    float solarReturnLatched_ = 0;
    bool solarParticleOnly_ = false;
    bool cloudMode_ = false;
    bool welcomeActive_ = false;
    float successA_ = 0;
    double successStart_ = 0;
    double t0_;
    int inFlight_ = 0;
    double lastSubmitAt_ = std::numeric_limits<double>::lowest();
    std::optional<DropUniforms> lastSubmitted_;
    std::shared_ptr<platform::gpu::Texture> solarSceneTexture_;
    std::shared_ptr<platform::gpu::Texture> solarBloomATexture_;
    std::shared_ptr<platform::gpu::Texture> solarBloomBTexture_;
};

} // namespace marlet
