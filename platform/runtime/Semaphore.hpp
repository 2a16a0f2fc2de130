#pragma once

#include "platform/runtime/Wait.hpp"

#include <mutex>

namespace marlet::platform {

// A counting semaphore whose timed waits run on the active clock. A signal with a thread parked
// goes to the longest-parked thread.
class Semaphore {
public:
    explicit Semaphore(int value = 0) : value_(value) {}

    void signal();
    void wait();
    // False when the active clock reached `deadline` (uptime seconds) first.
    bool waitUntil(double deadline);
    bool waitFor(double seconds);

private:
    std::mutex mutex_;
    WaitList waiters_;
    int value_;
};

} // namespace marlet::platform
