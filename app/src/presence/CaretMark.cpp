/*
 * Runs the glow at the text caret: its sessions, its panel and its animation. Showing the
 * listening phase opens a session, starts the timer and schedules the caret reads on a serial
 * queue; readings come back through `handOver` to the main thread, where `place` positions the
 * panel. Each tick moves the springs and redraws the view. Hiding only clears the phase, and the
 * timer runs on until the glow has faded, then removes the panel and stops itself. Session numbers
 * keep late readings out of a newer session.
 */
#include "presence/CaretMark.hpp"

#include "accessibility/ComposeStage.hpp"
#include "audio/Recorder.hpp"
#include "design/ClickThroughPanel.hpp"
#include "design/Water.hpp"
#include "input/SecureInput.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "presence/CaretMarkView.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {

namespace ui = platform::ui;

namespace {

// Ticks, placements and writes are all stamped from this one clock, so their differences are
// meaningful.
double caretMarkUptime() {
    return platform::Clock::active().uptime();
}

bool caretContractRuntime() {
    static const bool contract = platform::Environment::current().is("MARLET_CONTRACT_TEST_RUNTIME", "1");
    return contract;
}

} // namespace

CaretMark& CaretMark::shared() {
    return platform::Platform::current().shared<CaretMark>();
}

// An unset preference counts as off.
bool CaretMark::isEnabled() {
    return platform::Defaults::standard().boolValue(settingKey).value_or(false);
}

void CaretMark::show(Phase phase) {
    if (!platform::Thread::isMainThread()) {
        platform::DispatchQueue::main().async([this, phase] { show(phase); });
        return;
    }
    // Checked at each call, so a phase change after the setting is turned off also ends a running
    // session.
    if (!isEnabled() || caretContractRuntime() || ComposeStage::isActive()) {
        hide();
        return;
    }
    // Recognising only continues a session that is already open; by itself it never brings up the
    // mark.
    if (phase == Phase::recognising) {
        if (phase_) {
            phase_ = shownPhase_ = Phase::recognising;
        }
        return;
    }
    // Listening straight after recognising is a new dictation: the old session is closed first,
    // which empties `phase_` and lets the next check open another. A repeated listening call keeps
    // the current session.
    if (phase_ == Phase::recognising) {
        hide();
    }
    if (!phase_) {
        openSession();
    }
    phase_ = shownPhase_ = Phase::listening;
}

void CaretMark::openSession() {
    // Incremented before use, so ids start at 1 and 0 is free to mean that no session is live.
    const std::uint64_t session = ++session_;
    {
        std::lock_guard guard(lock_);
        liveSession_ = session;
        lastWrite_ = 0;
    }
    latest_.reset();
    placed_.reset();
    // A fade left over from the previous session is cut to zero, so the glow grows from nothing at
    // the new caret. The breath spring carries on.
    for (CaretMarkSpring* spring : {&presence_, &level_}) {
        spring->x = spring->v = spring->target = 0;
    }
    startAnimation();
    queue_->asyncAfter(firstReadDelay, [this, session] { begin(session); });
}

void CaretMark::hide() {
    if (!platform::Thread::isMainThread()) {
        platform::DispatchQueue::main().async([this] { hide(); });
        return;
    }
    // A repeated hide stops here, so `endProbe` is queued once per session.
    if (!phase_) {
        return;
    }
    phase_.reset();
    {
        std::lock_guard guard(lock_);
        liveSession_ = 0;
    }
    // The id is copied now, on the main thread; by the time the queue runs this, `session_` may
    // belong to a newer session.
    queue_->async([this, session = session_] { endProbe(session); });
}

// Works from any thread. Writes outside a session are dropped, and `openSession` clears the stamp,
// so no write carries over into the next one.
void CaretMark::noteWrite() {
    std::lock_guard guard(lock_);
    if (liveSession_ != 0) {
        lastWrite_ = caretMarkUptime();
    }
}

std::uint64_t CaretMark::liveSession() {
    std::lock_guard guard(lock_);
    return liveSession_;
}

void CaretMark::handOver(std::uint64_t session, const std::optional<Reading>& result) {
    platform::DispatchQueue::main().async([this, session, result] {
        // The reading may arrive after a hide or a restart: one from session 4 is dropped once
        // session 5 is open. An empty result is let through and makes the mark fade.
        if (session == session_ && phase_) {
            latest_ = result;
            place();
        }
    });
}

void CaretMark::startAnimation() {
    if (animation_) {
        return;
    }
    // Set before the timer starts, or the first tick would measure the whole pause since the last
    // animation.
    lastTick_ = caretMarkUptime();
    auto timer =
        platform::Timer::make(CaretMarkMotion::tickInterval, true, [this](platform::Timer&) { tick(); });
    timer->setTolerance(CaretMarkMotion::tickTolerance);
    // The common modes keep the ticks coming while a menu or a window drag is tracking the mouse.
    platform::RunLoop::main().add(timer, CaretMarkMotion::tickInterval, platform::RunLoopModes::common());
    animation_ = std::move(timer);
}

void CaretMark::place() {
    lastPlacement_ = caretMarkUptime();
    auto& desktop = platform::Desktop::current();
    const auto screens = desktop.screens().screens();
    // Without a reading, under secure input or with another app in front, only `placed_` is
    // cleared. The panel stays where it was, and `tick` fades it out there.
    if (!latest_ || SecureInput::isOn() || desktop.workspace().frontmostPid() != latest_->pid ||
        screens.empty()) {
        placed_.reset();
        return;
    }
    auto middle = [](const platform::Rect& r) { return r.origin.y + r.size.height / 2; };
    // A move to another line, say middles at 100 and 118, caps the presence so that the glow
    // swells again there instead of jumping at full strength. Movement along the same line leaves
    // it alone.
    if (placed_ && std::abs(middle(*placed_) - middle(latest_->line)) > 2) {
        presence_.x = std::min(presence_.x, CaretMarkMotion::lineJumpPresence);
    }
    placed_ = latest_->line;
    if (!panel_) {
        makePanel();
    }
    const platform::Rect frame =
        CaretMarkGeometry::panelFrame(latest_->caretX, latest_->line, screens.front().frame.maxY());
    if (panel_->window().frame() != frame) {
        panel_->window().setFrame(frame);
    }
    if (!panel_->window().isVisible()) {
        panel_->window().orderFrontRegardless();
    }
}

void CaretMark::makePanel() {
    platform::Window::Options options = clickThroughPanelOptions();
    options.frame = {{0, 0}, {CaretMarkGeometry::side, CaretMarkGeometry::side}};
    // `view_` is a borrowed pointer; the hosted content owns the view, so it must not be used
    // after the panel goes.
    auto content = ui::Hosted<CaretMarkView>([this] {
        auto view = std::make_unique<CaretMarkView>();
        view_ = view.get();
        return view;
    });
    panel_ =
        ui::HostingWindow::make(options, std::move(content),
                                {.opaque = false, .backgroundColor = ui::Color::clear(), .hasShadow = false});
    panel_->window().setBecomesKeyOnlyIfNeeded(true);
    panel_->window().setFrame(options.frame);
}

void CaretMark::tick() {
    const double now = caretMarkUptime();
    const double raw = now - lastTick_;
    lastTick_ = now;
    const bool reduceMotion =
        platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
    // Repeats the placement even without a new reading, since the front app or secure input can
    // change in between. After a hide it stops, and the fade stays in place.
    if (phase_ && now - lastPlacement_ >= placementSpacing) {
        place();
    }
    const bool wanted = phase_ && placed_;
    presence_.target = wanted ? 1 : 0;
    // A late tick after a stall is cut to the longest step, so the springs don't leap.
    const double dt = std::clamp(raw, 0.0, CaretMarkMotion::longestStep);
    if (reduceMotion) {
        presence_.snap(presence_.target);
    } else {
        presence_.step(dt);
    }
    // The second half keeps drawing during the fade, when the mark is no longer wanted but can
    // still be seen.
    if (wanted || presence_.x >= CaretMarkMotion::goneBelow) {
        level_.target = phase_ == Phase::listening ? Recorder::shared().inputLevel() : 0.0;
        level_.step(dt);
        // Alternate half cycles of the uptime swap the breath's target: a quotient of 7.3 floors
        // to 7, which is odd, and aims high; 8.1 aims low.
        const bool oddHalf =
            static_cast<std::int64_t>(std::floor(now / CaretMarkMotion::breathHalfCycle)) % 2 != 0;
        breath_.target = oddHalf ? CaretMarkMotion::breathHigh : CaretMarkMotion::breathLow;
        breath_.step(dt);
        if (panel_ && view_) {
            view_->setDiameter(CaretMarkMotion::diameter(shownPhase_ == Phase::recognising, reduceMotion,
                                                         level_.x, breath_.x, presence_.x));
            // The presence can leave the range from 0 to 1 as a spring overshoots, so the strength
            // is clamped.
            view_->setStrength(std::clamp(presence_.x, 0.0, 1.0));
            const bool dark = ui::Hosting::current().systemColorScheme() == ui::ColorScheme::dark;
            // Empty at first, so the first drawn tick sets the colour; later it is resolved again
            // only when the scheme flips.
            if (colourIsDark_ != dark) {
                colourIsDark_ = dark;
                const Water water{dark, MarletMaterialPalette::current(), false};
                view_->setColour(water.accent().resolve(dark ? ui::ColorScheme::dark : ui::ColorScheme::light,
                                                        CaretMarkView::startColour));
            }
        }
        return;
    }
    if (panel_ && panel_->window().isVisible()) {
        panel_->window().orderOut();
    }
    // With a session still open the timer goes on unseen, ready for the caret to return. Otherwise
    // it ends here, and the next session makes a new one.
    if (!phase_) {
        animation_->invalidate();
        animation_.reset();
    }
}

} // namespace marlet
