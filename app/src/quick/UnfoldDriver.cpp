/*
 * Moves `t` linearly between 0 and 1 on a repeating timer, working out each value from the time
 * since the start instead of adding steps, so late ticks don't stretch the run. Opening, closing
 * and finishing all stop the current timer first, so two runs never drive `t` together.
 */
#include "quick/UnfoldDriver.hpp"

#include "platform/runtime/Clock.hpp"

#include <algorithm>
#include <utility>

namespace marlet {

UnfoldDriver::UnfoldDriver(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return platform::Clock::active().uptime(); })) {}

// The timer's block refers to this driver, so it must not outlive it.
UnfoldDriver::~UnfoldDriver() {
    stopTimer();
}

void UnfoldDriver::open(bool resume) {
    stopTimer();
    from_ = resume ? t.get() : 0;
    closing_ = false;
    completion_ = nullptr;
    t.set(from_);
    start();
}

void UnfoldDriver::close(std::function<void()> completion) {
    stopTimer();
    from_ = t.get();
    closing_ = true;
    completion_ = std::move(completion);
    start();
}

void UnfoldDriver::finish() {
    stopTimer();
    completion_ = nullptr;
    closing_ = false;
    t.set(1.0);
}

double UnfoldDriver::seamOpacity() const {
    const double now = t.get();
    if (closing_ || now >= 1) {
        return 0;
    }
    // For example, 0.96 gives 0.04 / 0.08 = 0.5.
    return now > 0.92 ? (1 - now) / 0.08 : 1;
}

void UnfoldDriver::start() {
    startedAt_ = clock_();
    // Common modes: the panel keeps unfolding while a menu tracks or the pointer drags.
    timer_ = platform::RunLoop::main().scheduleTimer(
        1.0 / 60, true, [this](platform::Timer&) { tick(); }, platform::RunLoopModes::common());
}

void UnfoldDriver::tick() {
    if (!timer_) {
        return;
    }
    const double elapsedMs = std::max(clock_() - startedAt_, 0.0) * 1000;
    // Both durations are for a full run and a partial one takes its share: closing from 0.5 lasts
    // half of closeMs, 111.6 ms.
    const double next = closing_ ? std::max(from_ - elapsedMs / UnfoldTiming::closeMs, 0.0)
                                 : std::min(from_ + elapsedMs / UnfoldTiming::openMs, 1.0);
    t.set(next);
    if ((closing_ && next <= 0) || (!closing_ && next >= 1)) {
        stopTimer();
        closing_ = false;
        // Taken out before the call, with the timer already stopped, so a completion that calls
        // open or close starts a new run that nothing here undoes.
        auto completion = std::exchange(completion_, nullptr);
        if (completion) {
            completion();
        }
    }
}

void UnfoldDriver::stopTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

} // namespace marlet
