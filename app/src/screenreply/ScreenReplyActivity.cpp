/*
 * Keeps one activity card in step with the request that holds it. The first begin() shows the card
 * through the injected presenter, starts a one-second timer and may send a dot flying to it from
 * the pointer; later calls update the phase or pass the card to another owner. end() takes it down
 * for the current owner alone, so a request that lost the card cannot close it for its successor.
 * generation_ and alive_ keep late callbacks from touching a newer card or a destroyed object.
 */
#include "screenreply/ScreenReplyActivity.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "design/ClickThroughPanel.hpp"
#include "design/Water.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Shape.hpp"

#include <cmath>

namespace marlet {
namespace {

namespace ui = platform::ui;

constexpr double flightDuration = 0.32;
constexpr double flightSize = 12;

bool systemReducesMotion() {
    return platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
}

} // namespace

std::string ScreenReplyActivityPhaseTitle(ScreenReplyActivityPhase phase) {
    switch (phase) {
    case ScreenReplyActivityPhase::preparing:
        return Localization::string("reply.activity.preparing", "Готовлю запрос");
    case ScreenReplyActivityPhase::waiting:
        return Localization::string("reply.activity.waiting", "ИИ готовит ответ");
    case ScreenReplyActivityPhase::writing:
        return Localization::string("reply.activity.writing", "Пишу ответ");
    }
    // The switch has no default, so the compiler can point out a phase that was added without a
    // title; this line serves values outside the enumeration.
    return {};
}

ScreenReplyActivity& ScreenReplyActivity::shared() {
    return platform::Platform::current().shared<ScreenReplyActivity>();
}

ScreenReplyActivity::ScreenReplyActivity() : ScreenReplyActivity(Effects::live()) {}

ScreenReplyActivity::ScreenReplyActivity(Effects effects) : effects_(std::move(effects)) {}

ScreenReplyActivity::~ScreenReplyActivity() {
    if (timer_) {
        timer_->invalidate();
    }
}

ScreenReplyActivity::Owner ScreenReplyActivity::begin(ScreenReplyActivityPhase phase, Owner owner,
                                                      std::optional<InterfaceText> title,
                                                      std::function<void()> customCancel) {
    const bool wasActive = active_;
    // Hand-over: the new owner is recorded and the old cancel action taken out before that action
    // is called. If it calls end() for the old owner, the owner no longer matches and the card
    // stays up.
    if (active_ && owner_ && *owner_ != owner) {
        auto taken = std::exchange(customCancel_, nullptr);
        state_.title.set(std::nullopt);
        owner_ = owner;
        Log::write("Screen reply activity: the card passes to a newer request; the waiting one is cancelled");
        if (taken) {
            taken();
        }
    }
    owner_ = owner;
    state_.phase.set(phase);
    // A repeated begin() without a title keeps the one shown, so a phase change does not wipe it;
    // a hand-over has already cleared the old holder's title above.
    if (!wasActive || title) {
        state_.title.set(std::move(title));
    }
    if (customCancel) {
        customCancel_ = std::move(customCancel);
    }
    state_.canCancel.set(
        customCancel_ ? true : (effects_.screenReplyGenerating && effects_.screenReplyGenerating()));
    state_.reduceMotion.set(systemReducesMotion());
    // Done once per appearance, so the elapsed seconds run on through phase changes and
    // hand-overs.
    if (!wasActive) {
        active_ = true;
        started_ = platform::Clock::active().uptime();
        state_.elapsed.set(0);
        ++generation_;
        std::weak_ptr<int> alive = alive_;
        std::optional<platform::Rect> frame;
        if (effects_.presenter) {
            frame = effects_.presenter(state_, [this, alive] {
                if (alive.lock()) {
                    cancel();
                }
            });
        }
        // The dot needs a frame to aim at: it lands 20 points inside the card's left edge, at half
        // its height.
        if (!state_.reduceMotion.get() && frame) {
            auto& desktop = platform::Desktop::current();
            const platform::Point pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
            launchFlight(pointer, {frame->minX() + 20, frame->minY() + frame->size.height / 2});
        }
        timer_ = platform::Timer::make(1.0, true, [this, alive](platform::Timer&) {
            if (alive.lock()) {
                tick();
            }
        });
        platform::RunLoop::main().add(timer_, 1.0, platform::RunLoopModes::common());
        Log::write("Screen reply activity: visible through request completion");
    }
    return owner;
}

void ScreenReplyActivity::end(const Owner& owner) {
    if (!active_ || !owner_ || *owner_ != owner) {
        return;
    }
    finish();
}

void ScreenReplyActivity::relinquish(const Owner& owner) {
    // Gives up ownership but leaves the card on screen. With no owner, end() does nothing, and the
    // next begin() takes the card over without calling a cancel action.
    if (owner_ == owner) {
        owner_.reset();
        customCancel_ = nullptr;
    }
}

void ScreenReplyActivity::finish() {
    owner_.reset();
    // The dot of this appearance may still land later; the new number stops its completion from
    // clearing the flight_ of a later card.
    ++generation_;
    customCancel_ = nullptr;
    state_.title.set(std::nullopt);
    if (timer_) {
        std::exchange(timer_, nullptr)->invalidate();
    }
    active_ = false;
    if (effects_.dismisser) {
        effects_.dismisser();
    }
    if (flight_) {
        std::exchange(flight_, nullptr)->window().orderOut();
    }
}

void ScreenReplyActivity::cancel() {
    if (customCancel_) {
        // Called through a copy, because the action may end the card, and finish() would then
        // destroy customCancel_ while it runs.
        auto action = customCancel_;
        action();
        return;
    }
    // Without a custom action, cancelling works for the screen reply alone; a quick action's wait
    // is left as it is.
    if (!owner_ || !owner_->isScreenReply()) {
        return;
    }
    if (effects_.cancelScreenReply) {
        effects_.cancelScreenReply();
    }
    if (!(effects_.dictationRecording && effects_.dictationRecording()) && effects_.showIdle) {
        effects_.showIdle();
    }
}

void ScreenReplyActivity::tick() {
    // Computed from the start time, not by counting ticks, so late ticks do not add up to an
    // error: 3.7 seconds show as 3.
    state_.elapsed.set(static_cast<int>(std::trunc(platform::Clock::active().uptime() - started_)));
    state_.reduceMotion.set(systemReducesMotion());
}

void ScreenReplyActivity::launchFlight(platform::Point from, platform::Point to) {
    const int generation = generation_;
    platform::Window::Options options = clickThroughPanelOptions();
    // The dot starts 15 points to the right of the pointer and, as 6 is half its size, vertically
    // centred on it.
    options.frame = {{from.x + 15, from.y - 6}, {flightSize, flightSize}};
    const bool dark = ui::Hosting::current().systemColorScheme() == ui::ColorScheme::dark;
    const Water water(dark, MarletMaterialPalette::current(), false);
    auto dot = ui::HostingWindow::make(
        options,
        ui::Shape::roundedRectangle(flightSize / 2).fill(water.accent()).frame(flightSize, flightSize),
        {.opaque = false, .backgroundColor = ui::Color::clear(), .hasShadow = false});
    flight_ = dot;
    dot->window().orderFrontRegardless();
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<ui::HostingWindow> weakDot = dot;
    dot->animateFrame({{to.x - flightSize / 2, to.y - flightSize / 2}, {flightSize, flightSize}},
                      ui::Animation::easeInOut(flightDuration), 0.15, [this, alive, weakDot, generation] {
                          // The window is hidden in either case, but flight_ is cleared only for
                          // the same appearance of the card; otherwise it may already hold a newer
                          // dot.
                          if (auto landed = weakDot.lock()) {
                              landed->window().orderOut();
                          }
                          if (alive.lock() && generation_ == generation) {
                              flight_ = nullptr;
                          }
                      });
}

} // namespace marlet
