/*
 * Calls its listeners from one shared repeating timer, which the first listener added starts and
 * the last one removed stops.
 */
#include "platform/ui/DisplayLink.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

namespace marlet::platform::ui {

DisplayLink& DisplayLink::current() {
    return Platform::current().shared<DisplayLink>();
}

DisplayLink::~DisplayLink() {
    // The timer's block holds a bare `this`, so it must not fire after this.
    if (timer_) {
        timer_->invalidate();
    }
}

DisplayLink::Token DisplayLink::add(std::function<void(double)> onFrame) {
    // Tokens are not reused, so one removed during a frame cannot match a newcomer.
    Token token = next_++;
    listeners_.emplace(token, std::move(onFrame));
    if (!timer_) {
        timer_ = Timer::make(1 / framesPerSecond, true, [this](Timer&) { tick(); });
        RunLoop::main().add(timer_, 1 / framesPerSecond, RunLoopModes::common());
    }
    return token;
}

void DisplayLink::remove(Token token) {
    listeners_.erase(token);
    if (listeners_.empty() && timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void DisplayLink::tick() {
    ++frames_;
    double time = Clock::active().uptime();
    // Listeners added or removed during the frame take part from the next one.
    auto listeners = listeners_;
    for (const auto& [token, onFrame] : listeners) {
        // The copy keeps a callback alive while it removes itself; this check skips one that an
        // earlier callback of the same frame removed.
        if (listeners_.contains(token)) {
            onFrame(time);
        }
    }
}

} // namespace marlet::platform::ui
