#pragma once

#include "platform/runtime/Activity.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace marlet::platform {

// One parked thread. A runtime thread leaves the activity count only once it really waits, and
// whoever moves it out of `parked` (a waker or the clock) counts it as running again, so the count
// never shows a woken thread as idle.
class Waiter {
public:
    enum class State { parked, woken, timedOut };

    Waiter();

    // Moves a parked waiter to `to` and wakes its thread; false when it had already left `parked`.
    bool release(State to);
    // Blocks the owning thread until released.
    void waitReleased();
    // Blocks until released or the steady clock passes `deadline`; then times itself out.
    void waitReleasedUntil(std::chrono::steady_clock::time_point deadline);

    State state();

private:
    void stopCounting();

    std::mutex mutex_;
    std::condition_variable cv_;
    State state_ = State::parked;
    std::optional<Activity::ThreadKey> thread_; // the parking thread, when the activity counts it
    bool counted_ = false;                      // the thread was taken off the activity count while parked
    Activity* activity_;
};

// Threads parked on one object (a loop, a queue, a semaphore), woken in arrival order.
// Every call happens under the owning object's mutex, which `park` releases while parked.
class WaitList {
public:
    // Parks the caller until woken (true) or the active clock reaches `deadline` (false); a deadline
    // that is not a number or lies `Clock::longestWait` or more ahead is none.
    bool park(std::unique_lock<std::mutex>& ownerLock, std::optional<double> deadline = std::nullopt);
    // Wakes the longest-parked thread; false when none was parked.
    bool wakeOne();
    void wakeAll();
    bool empty() const { return waiters_.empty(); }

private:
    std::deque<std::shared_ptr<Waiter>> waiters_;
};

// A condition variable whose timed waits run on the active clock.
class Condition {
public:
    template <class Predicate>
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::optional<double> deadline, Predicate ready) {
        while (!ready()) {
            if (!waiters_.park(lock, deadline) && !ready()) {
                return false;
            }
        }
        return true;
    }
    template <class Predicate> void wait(std::unique_lock<std::mutex>& lock, Predicate ready) {
        waitUntil(lock, std::nullopt, ready);
    }
    // Callers hold the mutex the waiters use.
    void notifyAll() { waiters_.wakeAll(); }

private:
    WaitList waiters_;
};

// Marks a runtime thread as idle while it blocks in the operating system (a pipe read, waitpid),
// so a test's idle wait does not wait for outside input.
class ScopedBlockingCall {
public:
    ScopedBlockingCall();
    ~ScopedBlockingCall();
    ScopedBlockingCall(const ScopedBlockingCall&) = delete;
    ScopedBlockingCall& operator=(const ScopedBlockingCall&) = delete;

private:
    Activity* activity_ = nullptr;
    Activity::ThreadKey thread_ = 0;
};

} // namespace marlet::platform
