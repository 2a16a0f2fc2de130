/*
 * Turns a repeating timer into redraws of the scene and one final callback. start notes the clock,
 * and each tick either bumps frames_, which the content's body reads, or ends the run. Drawing
 * takes its time from the clock and not from the count, so late ticks skip ahead instead of
 * slowing the scene. start and root need the view to be owned by a shared_ptr.
 */
#include "onboarding/cinematic/OnboardingCinematicView.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>

namespace marlet {

namespace ui = platform::ui;

OnboardingCinematicView::OnboardingCinematicView(std::shared_ptr<const OnboardingCinematicScene> scene)
    : scene_(std::move(scene)) {}

OnboardingCinematicView::~OnboardingCinematicView() {
    stop();
}

void OnboardingCinematicView::start() {
    startedAt_ = platform::Clock::active().uptime();
    const std::weak_ptr<OnboardingCinematicView> weak = weak_from_this();
    timer_ = platform::RunLoop::main().scheduleTimer(
        frameInterval, true,
        [weak](platform::Timer&) {
            if (auto self = weak.lock()) {
                self->tick();
            }
        },
        platform::RunLoopModes::common());
    // Asks for the first frame at once instead of one interval later.
    frames_.set(frames_.get() + 1);
}

void OnboardingCinematicView::stop() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    onComplete = nullptr;
}

double OnboardingCinematicView::elapsed() const {
    return startedAt_ ? std::max(platform::Clock::active().uptime() - *startedAt_, 0.0) : 0.0;
}

void OnboardingCinematicView::tick() {
    if (elapsed() < OnboardingCinematicScene::duration) {
        frames_.set(frames_.get() + 1);
        return;
    }
    // Taken out before stop, which clears it. The pointer locked in the timer's callback keeps the
    // view alive if the completion drops its other owners.
    std::function<void()> complete = std::move(onComplete);
    stop();
    if (complete) {
        complete();
    }
}

namespace {

struct CinematicContent {
    std::weak_ptr<OnboardingCinematicView> view;
    const ui::Published<std::uint64_t>* frames;

    ui::View body() const {
        (void)frames->get();
        return ui::CanvasView([view = view](ui::Canvas& canvas, const ui::Rect&) {
            if (auto self = view.lock()) {
                self->scene().draw(canvas, false, self->elapsed());
            }
        });
    }
};

} // namespace

ui::View OnboardingCinematicView::root() {
    return CinematicContent{weak_from_this(), &frames_};
}

} // namespace marlet
