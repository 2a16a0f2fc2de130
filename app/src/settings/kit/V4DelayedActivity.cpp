/*
 * Turns on/off calls into a delayed reveal. A change in `setActive` takes a new generation,
 * withdraws the reveal still waiting and hides the indicator; switching on then hands a fresh
 * reveal to the schedule. That reveal holds the object weakly, so waiting does not keep it alive.
 */
#include "settings/kit/V4DelayedActivity.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {
namespace {

std::function<void()> onMainQueue(std::function<void()> action, double delay) {
    auto item = platform::WorkItem::make(std::move(action));
    platform::DispatchQueue::main().asyncAfter(delay, item);
    return [item] { item->cancel(); };
}

} // namespace

V4DelayedActivity::V4DelayedActivity(double delay, Schedule schedule)
    : delay_(delay), schedule_(schedule ? std::move(schedule) : Schedule(onMainQueue)) {}

std::shared_ptr<V4DelayedActivity> V4DelayedActivity::make(double delay, Schedule schedule) {
    return std::make_shared<V4DelayedActivity>(delay, std::move(schedule));
}

V4DelayedActivity::~V4DelayedActivity() {
    cancelPending();
}

void V4DelayedActivity::cancelPending() {
    // The exchange empties the member before the call, so one canceller is never run twice.
    if (auto cancel = std::exchange(cancelPending_, nullptr)) {
        cancel();
    }
}

void V4DelayedActivity::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    ++generation_;
    cancelPending();
    isVisible.set(false);
    if (!active) {
        return;
    }
    // A reveal that could not be cancelled in time finds a newer generation and does nothing.
    cancelPending_ = schedule_(
        [weak = weak_from_this(), generation = generation_] {
            // On, off, on gives generations 1, 2, 3: a late reveal from 1 finds `active_` true
            // again, and only the number stops it.
            auto self = weak.lock();
            if (self && self->active_ && self->generation_ == generation) {
                self->cancelPending_ = nullptr;
                self->isVisible.set(true);
            }
        },
        delay_);
}

} // namespace marlet
