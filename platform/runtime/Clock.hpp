#pragma once

#include "platform/runtime/Date.hpp"

#include <memory>

namespace marlet::platform {

class Waiter;

// The source of time for everything in the process: timers, delayed work and timed waits all read
// the active clock, so a test that installs a ManualClock drives all of them.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic seconds since an arbitrary origin; never jumps.
    virtual double uptime() const = 0;
    // Wall time; may jump when the system time is changed.
    virtual Date now() const = 0;

    // The clock of the current platform.
    static Clock& active();

    // No wait of the app lasts longer: a deadline further away, infinite or not a number is none.
    static constexpr double longestWait = 1e9;

    // Blocks until `waiter` is woken or the clock reaches `deadline` (uptime seconds), which lies
    // less than `longestWait` ahead.
    virtual void sleep(const std::shared_ptr<Waiter>& waiter, double deadline) = 0;
};

// The machine's clocks: steady time for uptime, system time for now.
class SystemClock final : public Clock {
public:
    double uptime() const override;
    Date now() const override;
    void sleep(const std::shared_ptr<Waiter>& waiter, double deadline) override;
};

} // namespace marlet::platform
