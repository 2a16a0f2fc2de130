#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/gpu/DrawableLayer.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "presence/LaunchArrivalRenderer.hpp"
#include "presence/LaunchArrivalScene.hpp"

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace marlet {

class LaunchArrivalView;

// Paces the arrival's frames: the scene follows the display's clock, and a frame is drawn only while
// fewer than 2 are with the compositor. Main thread.
class LaunchArrivalFrameLoop : public std::enable_shared_from_this<LaunchArrivalFrameLoop> {
public:
    enum class Step { drawn, skipped, finished };

    explicit LaunchArrivalFrameLoop(LaunchArrivalScene scene) : scene(std::move(scene)) {}

    // `now` on the display's clock.
    Step tick(LaunchArrivalView& view, double now);

    LaunchArrivalScene scene;
    std::function<void()> onArrival;
    int inFlight = 0;
    double lastSubmitAt = std::numeric_limits<double>::lowest();
    std::optional<double> startedAt;
    bool reportedArrival = false;
};

// The arrival's GPU-drawn content: transparent, drawn at 60 frames a second until paused or stopped.
// Clicks pass through its window. Main thread.
class LaunchArrivalView : public std::enable_shared_from_this<LaunchArrivalView> {
public:
    // Draws from the moment it is made.
    static std::shared_ptr<LaunchArrivalView> make(LaunchArrivalScene scene,
                                                   std::shared_ptr<LaunchArrivalRenderer> renderer,
                                                   platform::Rect frame, double backingScale);
    ~LaunchArrivalView();
    LaunchArrivalView(const LaunchArrivalView&) = delete;
    LaunchArrivalView& operator=(const LaunchArrivalView&) = delete;

    void pause();
    void resume();
    // Paused for good, with the loop's and the view's closures dropped.
    void stop();
    bool isPaused() const { return !link_; }

    std::function<void()> onFinish;

    LaunchArrivalFrameLoop& loop() { return *loop_; }
    const LaunchArrivalFrameLoop& loop() const { return *loop_; }
    LaunchArrivalRenderer& renderer() { return *renderer_; }
    const std::shared_ptr<platform::gpu::DrawableLayer>& metal() const { return metal_; }
    platform::Rect frame() const { return frame_; }

    LaunchArrivalView(LaunchArrivalScene scene, std::shared_ptr<LaunchArrivalRenderer> renderer,
                      platform::Rect frame, double backingScale);

private:
    void draw(double now);

    std::shared_ptr<LaunchArrivalFrameLoop> loop_;
    std::shared_ptr<LaunchArrivalRenderer> renderer_;
    platform::Rect frame_;
    std::shared_ptr<platform::gpu::DrawableLayer> metal_ = platform::gpu::DrawableLayer::make();
    std::optional<platform::ui::DisplayLink::Token> link_;
    std::weak_ptr<int> linkLifetime_;
};

} // namespace marlet
