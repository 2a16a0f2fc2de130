/*
 * Carries events to a tap's callback through the run loop it was added to, with deliver and notify
 * both going through post. The queued blocks hold the tap by shared_from_this, so a shared_ptr
 * must own it before either is called.
 */
#include "platform/desktop/EventTap.hpp"

namespace marlet::platform {

EventTap::EventTap(std::uint32_t id, int ownerPid, TapLocation location, TapOptions options, EventMask mask,
                   Callback callback)
    : id_(id), ownerPid_(ownerPid), location_(location), options_(options), mask_(mask),
      callback_(callback ? std::make_shared<Callback>(std::move(callback)) : nullptr) {}

void EventTap::addToRunLoop(RunLoop& loop, RunLoopModes modes) {
    std::lock_guard lock(mutex_);
    loop_ = &loop;
    modes_ = modes;
}

void EventTap::removeFromRunLoop() {
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
    modes_.reset();
}

bool EventTap::wants(EventType type) const {
    // eventMaskBit gives 0 for types of 64 and up, so the tap-disabled pseudo events do not match
    // here.
    return valid_ && enabled_ && (mask_ & eventMaskBit(type)) != 0;
}

bool EventTap::post(std::function<void()> block) {
    // Held through perform, so removeFromRunLoop cannot clear loop_ and modes_ between the check
    // and their use.
    std::lock_guard lock(mutex_);
    if (!loop_ || !callback_) {
        return false;
    }
    loop_->perform(std::move(block), *modes_);
    return true;
}

void EventTap::deliver(EventType type, const Event& event, std::function<void(std::optional<Event>)> reply) {
    // Shared because the block and the fallback below both need the reply; only one of them calls
    // it.
    auto shared = std::make_shared<std::function<void(std::optional<Event>)>>(std::move(reply));
    bool posted = post([self = shared_from_this(), shared, type, event] {
        (*shared)((*self->callback_)(*self, type, event));
    });
    if (!posted) {
        (*shared)(event);
    }
}

void EventTap::notify(EventType type, const Event& event) {
    post([self = shared_from_this(), type, event] { (*self->callback_)(*self, type, event); });
}

} // namespace marlet::platform
