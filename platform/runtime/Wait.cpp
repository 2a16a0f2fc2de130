/*
 * Parks threads until a waker or a deadline releases them, and keeps the activity count in step.
 * `WaitList::park` queues a `Waiter` under the owner's mutex, drops that mutex, then blocks on the
 * waiter directly or through the active clock. Whichever `release` comes first settles the state;
 * later ones change nothing.
 */
#include "platform/runtime/Wait.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>

namespace marlet::platform {

Waiter::Waiter() : thread_(Thread::currentActivityKey()), activity_(&Platform::current().activity()) {}

bool Waiter::release(State to) {
    std::lock_guard lock(mutex_);
    if (state_ != State::parked) {
        return false;
    }
    state_ = to;
    if (counted_) {
        counted_ = false;
        activity_->resumed(*thread_);
    }
    cv_.notify_one();
    return true;
}

// Needs `mutex_` held. A waiter released before its thread gets here is never taken off the count.
void Waiter::stopCounting() {
    // Only now, when the clock already knows the deadline, may the thread look idle.
    if (thread_ && state_ == State::parked) {
        counted_ = true;
        activity_->parked(*thread_);
    }
}

void Waiter::waitReleased() {
    std::unique_lock lock(mutex_);
    stopCounting();
    cv_.wait(lock, [&] { return state_ != State::parked; });
}

void Waiter::waitReleasedUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    stopCounting();
    if (!cv_.wait_until(lock, deadline, [&] { return state_ != State::parked; })) {
        // `release` locks `mutex_` itself. A waker may slip in before it does; its `woken` then
        // stands.
        lock.unlock();
        release(State::timedOut);
    }
}

Waiter::State Waiter::state() {
    std::lock_guard lock(mutex_);
    return state_;
}

bool WaitList::park(std::unique_lock<std::mutex>& ownerLock, std::optional<double> deadline) {
    auto waiter = std::make_shared<Waiter>();
    // Queued before the owner's mutex is let go, so a wake in between still finds this waiter.
    waiters_.push_back(waiter);
    ownerLock.unlock();
    // Negated so that a NaN deadline, whose comparison is false, also counts as none.
    if (deadline && !(*deadline - Clock::active().uptime() < Clock::longestWait)) {
        deadline.reset();
    }
    if (deadline) {
        Clock::active().sleep(waiter, *deadline);
    } else {
        waiter->waitReleased();
    }
    ownerLock.lock();
    if (waiter->state() == Waiter::State::timedOut) {
        std::erase(waiters_, waiter);
        return false;
    }
    return true;
}

bool WaitList::wakeOne() {
    // Waiters that timed out but have not yet erased themselves are dropped here, so the wake
    // passes to one still parked.
    while (!waiters_.empty()) {
        auto waiter = std::move(waiters_.front());
        waiters_.pop_front();
        if (waiter->release(Waiter::State::woken)) {
            return true;
        }
    }
    return false;
}

void WaitList::wakeAll() {
    while (wakeOne()) {
    }
}

ScopedBlockingCall::ScopedBlockingCall() {
    if (auto thread = Thread::currentActivityKey()) {
        activity_ = &Platform::current().activity();
        thread_ = *thread;
        activity_->parked(thread_);
    }
}

ScopedBlockingCall::~ScopedBlockingCall() {
    if (activity_) {
        activity_->resumed(thread_);
    }
}

} // namespace marlet::platform
