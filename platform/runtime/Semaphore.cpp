#include "platform/runtime/Semaphore.hpp"

#include "platform/runtime/Clock.hpp"

namespace marlet::platform {

void Semaphore::signal() {
    std::lock_guard lock(mutex_);
    // A parked thread takes the signal directly, so a newcomer cannot overtake it.
    if (!waiters_.wakeOne()) {
        ++value_;
    }
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    if (value_ > 0) {
        --value_;
        return;
    }
    waiters_.park(lock);
}

bool Semaphore::waitUntil(double deadline) {
    std::unique_lock lock(mutex_);
    if (value_ > 0) {
        --value_;
        return true;
    }
    return waiters_.park(lock, deadline);
}

bool Semaphore::waitFor(double seconds) {
    return waitUntil(Clock::active().uptime() + seconds);
}

} // namespace marlet::platform
