#pragma once

#include "onboarding/magic/MagicRenderer.hpp"
#include "platform/gpu/DrawableLayer.hpp"
#include "platform/ui/Cursor.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <semaphore>

namespace marlet {

// The magic scene's GPU-drawn content: paces frames on the display link, advances the scene,
// feeds it the pointer and the keys, and hands each frame to the renderer with at most two in
// flight. Points are in the view's own coordinates, origin at the bottom left. Main thread, but
// for the command buffers' completion, which only frees a slot and reports a failure to the main
// queue.
class MagicView : public std::enable_shared_from_this<MagicView> {
public:
    static constexpr int maximumFramesInFlight = 2;
    static constexpr int missingFramesLimit = 16;
    // The bottom strip where the skip button lives keeps the system cursor.
    static constexpr double cursorStripHeight = 80;
    static constexpr float pointerReturnDelay = 1.8f;

    // Running from the moment it is made.
    static std::shared_ptr<MagicView> make(platform::Size size, double backingScale,
                                           std::shared_ptr<MagicRenderer> renderer);
    MagicView(platform::Size size, double backingScale, std::shared_ptr<MagicRenderer> renderer);
    ~MagicView();
    MagicView(const MagicView&) = delete;
    MagicView& operator=(const MagicView&) = delete;

    std::function<void()> onFrame;
    std::function<void()> onSkip;
    std::function<void()> onFailure;

    // The window whose cursor rectangles and tracking the view keeps.
    void attach(const std::shared_ptr<platform::ui::HostingWindow>& host);
    MagicFloat2 scenePoint(platform::Point viewPoint) const;
    void mouseMoved(platform::Point viewPoint);
    void mouseExited();
    // Escape skips, Space casts; false for a key the view leaves to others.
    bool keyDown(std::uint16_t keyCode);
    // The invisible cursor above the bottom strip until the pointer is given back (window
    // coordinates, top-left origin).
    std::vector<platform::ui::CursorRect> cursorRects() const;

    void pause();
    // Frames again, the pause not counted as scene time.
    void resume();
    // For good: paused, the callbacks dropped, the cursor rectangles gone and the arrow back.
    void stop();
    bool isPaused() const { return !link_; }

    const std::shared_ptr<MagicRenderer>& renderer() const { return renderer_; }
    MagicScene& scene() const { return *renderer_->scene(); }
    const std::shared_ptr<platform::gpu::DrawableLayer>& metal() const { return metal_; }
    int missingFrames() const { return missingFrames_; }
    bool returnedPointer() const { return returnedPointer_; }
    std::string accessibilityLabel() const;
    std::string accessibilityHelp() const;

private:
    void draw(double now);
    bool submitFrame();
    void frameMissing();
    void giveBackPointer();

    std::shared_ptr<MagicRenderer> renderer_;
    platform::Size size_;
    std::shared_ptr<platform::gpu::DrawableLayer> metal_ = platform::gpu::DrawableLayer::make();
    double previous_;
    std::shared_ptr<std::counting_semaphore<maximumFramesInFlight>> inFlight_ =
        std::make_shared<std::counting_semaphore<maximumFramesInFlight>>(maximumFramesInFlight);
    int missingFrames_ = 0;
    bool returnedPointer_ = false;
    std::weak_ptr<platform::ui::HostingWindow> host_;
    std::optional<platform::ui::DisplayLink::Token> link_;
    std::weak_ptr<int> linkLifetime_;
};

} // namespace marlet
