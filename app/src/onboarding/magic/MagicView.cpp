/*
 * Turns display-link ticks into scene time and GPU frames, and passes the host window's pointer
 * and key events to the scene. Each tick advances the scene, runs the frame hook and then tries to
 * submit a frame. The link token doubles as the running state: resume takes it, pause gives it up,
 * and a tick without it does nothing. A semaphore slot is taken per frame and returned by the
 * GPU's completion, or by the tick itself when nothing was submitted.
 */
#include "onboarding/magic/MagicView.hpp"

#include "onboarding/magic/MagicCopy.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Hosting.hpp"

#include <cmath>

namespace marlet {

std::shared_ptr<MagicView> MagicView::make(platform::Size size, double backingScale,
                                           std::shared_ptr<MagicRenderer> renderer) {
    auto view = std::make_shared<MagicView>(size, backingScale, std::move(renderer));
    // Cannot move into the constructor: weak_from_this is empty until a shared_ptr owns the view,
    // and the link's callback would then never find it.
    view->resume();
    return view;
}

MagicView::MagicView(platform::Size size, double backingScale, std::shared_ptr<MagicRenderer> renderer)
    : renderer_(std::move(renderer)), size_(size), previous_(platform::Clock::active().uptime()) {
    metal_->device = renderer_->device();
    metal_->pixelFormat = platform::gpu::PixelFormat::bgra8Unorm;
    metal_->opaque = false;
    metal_->framebufferOnly = false;
    metal_->contentsScale = backingScale;
    // Pixels, not points: 1512 points at scale 2 make 3024.
    metal_->drawableWidth = static_cast<int>(std::lround(size.width * backingScale));
    metal_->drawableHeight = static_cast<int>(std::lround(size.height * backingScale));
}

MagicView::~MagicView() {
    pause();
}

void MagicView::attach(const std::shared_ptr<platform::ui::HostingWindow>& host) {
    host_ = host;
    std::weak_ptr<MagicView> weak = weak_from_this();
    // The window reports y from the top and the view counts from the bottom, so 100 in a 982-point
    // view becomes 882. The handlers hold the view weakly, so the window does not keep it alive.
    host->mouseMovedHandler = [weak, height = size_.height](platform::Point at) {
        if (auto view = weak.lock()) {
            view->mouseMoved({at.x, height - at.y});
        }
    };
    host->mouseExitedHandler = [weak] {
        if (auto view = weak.lock()) {
            view->mouseExited();
        }
    };
    host->keyDownHandler = [weak](const platform::ui::KeyPress& key) {
        auto view = weak.lock();
        return view && view->keyDown(key.keyCode);
    };
    host->cursorRectsProvider = [weak] {
        auto view = weak.lock();
        return view ? view->cursorRects() : std::vector<platform::ui::CursorRect>{};
    };
    host->invalidateCursorRects();
}

MagicFloat2 MagicView::scenePoint(platform::Point p) const {
    // Scales each axis on its own, y = 491 of 982 giving 450 of 900. The floor of 1 avoids a
    // division by zero in an empty view; points outside are not clamped.
    const auto sceneSize = scene().size();
    return {static_cast<float>(p.x / std::max(size_.width, 1.0)) * sceneSize[0],
            static_cast<float>(p.y / std::max(size_.height, 1.0)) * sceneSize[1]};
}

void MagicView::mouseMoved(platform::Point viewPoint) {
    scene().pointerMoved(scenePoint(viewPoint));
}

void MagicView::mouseExited() {
    scene().resetPointer();
    platform::ui::Hosting::current().setCursor(platform::ui::Cursor::arrow);
}

bool MagicView::keyDown(std::uint16_t keyCode) {
    // While input is off every key counts as handled, even those otherwise left to others.
    if (!scene().inputEnabled()) {
        return true; // dropped
    }
    if (keyCode == platform::KeyCode::escape) {
        if (onSkip) {
            onSkip();
        }
        return true;
    }
    if (keyCode == platform::KeyCode::space) {
        scene().cast();
        return true;
    }
    return false;
}

std::vector<platform::ui::CursorRect> MagicView::cursorRects() const {
    if (returnedPointer_ || !scene().inputEnabled()) {
        return {};
    }
    // Leaves out the bottom 80 points: a 982-point view hides the cursor over the top 902, and a
    // view shorter than the strip gets zero height.
    return {{{{0, 0}, {size_.width, std::max(size_.height - cursorStripHeight, 0.0)}},
             platform::ui::Cursor::invisible}};
}

std::string MagicView::accessibilityLabel() const {
    return MagicCopy::title();
}

std::string MagicView::accessibilityHelp() const {
    return MagicCopy::hint();
}

void MagicView::pause() {
    if (link_) {
        // The display link may be gone before the view; its expired lifetime then means there is
        // nothing to remove the token from.
        if (!linkLifetime_.expired()) {
            platform::ui::DisplayLink::current().remove(*link_);
        }
        link_.reset();
    }
}

void MagicView::resume() {
    // Without this the first tick would count the whole pause as elapsed time.
    previous_ = platform::Clock::active().uptime();
    if (!link_) {
        auto& displayLink = platform::ui::DisplayLink::current();
        linkLifetime_ = displayLink.lifetime();
        link_ = displayLink.add([weak = weak_from_this()](double now) {
            if (auto view = weak.lock()) {
                view->draw(now);
            }
        });
    }
    if (auto host = host_.lock()) {
        host->invalidateCursorRects();
    }
}

void MagicView::stop() {
    pause();
    onFrame = nullptr;
    onSkip = nullptr;
    onFailure = nullptr;
    if (auto host = host_.lock()) {
        host->discardCursorRects();
        host->mouseMovedHandler = nullptr;
        host->mouseExitedHandler = nullptr;
        host->keyDownHandler = nullptr;
        host->cursorRectsProvider = nullptr;
    }
    platform::ui::Hosting::current().setCursor(platform::ui::Cursor::arrow);
}

void MagicView::giveBackPointer() {
    // Set before the rectangles are invalidated, because cursorRects reads it when the window asks
    // again.
    returnedPointer_ = true;
    if (auto host = host_.lock()) {
        host->invalidateCursorRects();
    }
    platform::ui::Hosting::current().setCursor(platform::ui::Cursor::arrow);
}

void MagicView::draw(double now) {
    if (isPaused()) {
        return;
    }
    // The frame's hook may end the run and let go of this view.
    const auto keep = shared_from_this();
    const double dt = now - previous_;
    previous_ = now;
    scene().update(static_cast<float>(dt));
    // Before the cast elapsed is −1, so this cannot fire early.
    if (!returnedPointer_ && scene().elapsed() >= pointerReturnDelay) {
        giveBackPointer();
    }
    if (onFrame) {
        // Called through a copy: the hook may call stop, which clears onFrame while it is still
        // running.
        auto frame = onFrame;
        frame();
    }
    // Checked again because the hook may have paused or stopped the view.
    if (isPaused()) {
        return;
    }
    // Two frames with the GPU already: this one is skipped, not missing.
    if (!inFlight_->try_acquire()) {
        return;
    }
    if (submitFrame()) {
        missingFrames_ = 0;
        return;
    }
    // Nothing was committed, so no completion will return this slot.
    inFlight_->release();
    frameMissing();
}

bool MagicView::submitFrame() {
    const auto drawable = metal_->nextDrawable();
    const auto commands = drawable ? renderer_->queue()->makeCommandBuffer() : nullptr;
    if (!commands || !renderer_->encode(drawable->texture(), *commands)) {
        return false;
    }
    // The handler shares ownership of the semaphore, so a frame that finishes after the view is
    // gone still has a slot to free. The failure hook is looked up on the main queue, and after
    // stop there is none to call.
    commands->addCompletedHandler(
        [slots = inFlight_, weak = weak_from_this()](platform::gpu::CommandBufferStatus status) {
            slots->release();
            if (status != platform::gpu::CommandBufferStatus::error) {
                return;
            }
            platform::DispatchQueue::main().async([weak] {
                auto view = weak.lock();
                if (view && view->onFailure) {
                    auto failure = view->onFailure;
                    failure();
                }
            });
        });
    commands->present(drawable);
    commands->commit();
    return true;
}

void MagicView::frameMissing() {
    // Equality reports once per unbroken run of misses, at the sixteenth; a submitted frame starts
    // the count again.
    if (++missingFrames_ == missingFramesLimit && onFailure) {
        auto failure = onFailure;
        failure();
    }
}

} // namespace marlet
