/*
 * Shows the arrival by driving the scene from the display link. Each link call passes through draw
 * to the loop's tick, which advances the scene, reports the arrival once and submits a frame if
 * the gate allows. The view has to be owned by a shared_ptr, because its callbacks hold weak
 * references to it and to the loop. The in-flight count is raised in tick and lowered on the main
 * queue.
 */
#include "presence/LaunchArrivalView.hpp"

#include "diagnostics/MainStallWatch.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "presence/DropPresenceView.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

LaunchArrivalFrameLoop::Step LaunchArrivalFrameLoop::tick(LaunchArrivalView& view, double now) {
    // The first tick defines scene time 0: ticks at 100.0 and 100.5 advance to 0 and 0.5.
    // Subtracting in double keeps the precision a large clock value would lose as a float.
    startedAt = startedAt.value_or(now);
    scene.advance(static_cast<float>(now - *startedAt));
    if (scene.hasArrived() && !reportedArrival) {
        reportedArrival = true;
        if (onArrival) {
            onArrival();
        }
    }
    if (scene.isFinished()) {
        return Step::finished;
    }
    // A stalled compositor is not reset here: the ceiling ends the arrival instead.
    if (DropPresenceView::frameGate(inFlight, now - lastSubmitAt) != DropPresenceView::Gate::draw) {
        // The scene has already advanced, so a skipped frame loses only its picture.
        return Step::skipped;
    }
    MainStallWatch::noteMainThreadActivity("launch arrival: asking the compositor for a frame");
    const auto& metal = view.metal();
    const auto drawable = metal->drawableWidth > 0 ? metal->nextDrawable() : nullptr;
    const auto commands = drawable ? view.renderer().queue()->makeCommandBuffer() : nullptr;
    if (!commands || !view.renderer().encode(scene, drawable->texture(), *commands)) {
        MainStallWatch::clearMainThreadActivity();
        return Step::skipped;
    }
    // The count has no lock, so the change is queued to the main thread; the weak reference lets
    // the loop go while frames are pending.
    drawable->addPresentedHandler([weak = weak_from_this()] {
        platform::DispatchQueue::main().async([weak] {
            if (auto loop = weak.lock()) {
                loop->inFlight = std::max(loop->inFlight - 1, 0);
            }
        });
    });
    commands->present(drawable);
    commands->commit();
    MainStallWatch::clearMainThreadActivity();
    // The queued decrement cannot run before this line, as tick still occupies the main thread.
    ++inFlight;
    lastSubmitAt = now;
    return Step::drawn;
}

std::shared_ptr<LaunchArrivalView> LaunchArrivalView::make(LaunchArrivalScene scene,
                                                           std::shared_ptr<LaunchArrivalRenderer> renderer,
                                                           platform::Rect frame, double backingScale) {
    auto view =
        std::make_shared<LaunchArrivalView>(std::move(scene), std::move(renderer), frame, backingScale);
    // Not possible in the constructor, where weak_from_this is still empty.
    view->resume();
    return view;
}

LaunchArrivalView::LaunchArrivalView(LaunchArrivalScene scene,
                                     std::shared_ptr<LaunchArrivalRenderer> renderer, platform::Rect frame,
                                     double backingScale)
    : loop_(std::make_shared<LaunchArrivalFrameLoop>(std::move(scene))), renderer_(std::move(renderer)),
      frame_(frame) {
    metal_->device = renderer_->device();
    metal_->pixelFormat = platform::gpu::PixelFormat::bgra8Unorm;
    metal_->opaque = false;
    metal_->framebufferOnly = false;
    metal_->contentsScale = backingScale;
    metal_->drawableWidth = static_cast<int>(std::lround(frame.size.width * backingScale));
    metal_->drawableHeight = static_cast<int>(std::lround(frame.size.height * backingScale));
}

LaunchArrivalView::~LaunchArrivalView() {
    pause();
}

void LaunchArrivalView::pause() {
    if (link_) {
        // The display link may have gone first, as the platform ends.
        if (!linkLifetime_.expired()) {
            platform::ui::DisplayLink::current().remove(*link_);
        }
        // Cleared even when the display link is gone, so isPaused holds and resume can register
        // again.
        link_.reset();
    }
}

void LaunchArrivalView::resume() {
    if (link_) {
        return;
    }
    auto& displayLink = platform::ui::DisplayLink::current();
    linkLifetime_ = displayLink.lifetime();
    link_ = displayLink.add([weak = weak_from_this()](double now) {
        if (auto view = weak.lock()) {
            view->draw(now);
        }
    });
}

void LaunchArrivalView::stop() {
    pause();
    loop_->onArrival = nullptr;
    onFinish = nullptr;
}

void LaunchArrivalView::draw(double now) {
    if (loop_->tick(*this, now) == LaunchArrivalFrameLoop::Step::finished && onFinish) {
        // The closer may forget this view.
        auto keep = shared_from_this();
        // A copy is called because the closure may run stop, which clears onFinish.
        auto finish = onFinish;
        finish();
    }
}

} // namespace marlet
