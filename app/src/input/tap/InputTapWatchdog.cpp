#include "input/tap/InputTapWatchdog.hpp"

#include "diagnostics/MainStallWatch.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

InputTapWatchdog& InputTapWatchdog::shared() {
    return platform::Platform::current().shared<InputTapWatchdog>();
}

void InputTapWatchdog::start(std::function<void()> tripAction) {
    if (timer_) {
        return;
    }
    if (!queue_) {
        queue_ = std::make_unique<platform::DispatchQueue>("com.marlet.input-tap-watchdog",
                                                           platform::QualityOfService::userInitiated);
    }
    timer_ = queue_->scheduleTimer(period, period, leeway,
                                   [this, tripAction = std::move(tripAction)] { tick(tripAction); });
}

void InputTapWatchdog::stop() {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    heartbeat_.disarm();
}

void InputTapWatchdog::tick(const std::function<void()>& tripAction) {
    if (!heartbeat_.check(platform::Clock::active().uptime())) {
        return;
    }
    heartbeat_.noteTripActivity(MainStallWatch::currentMainThreadActivity());
    tripAction();
}

} // namespace marlet
