#pragma once

#include <functional>
#include <memory>

namespace marlet {

// A repeating timer of live typing; it stops when invalidated or released.
class NativeLiveTypingRepeating {
public:
    virtual ~NativeLiveTypingRepeating() = default;
    virtual void invalidate() = 0;
};

// The time and the timers live typing does all its timing through, replaceable as one unit.
struct NativeLiveTypingScheduler {
    using Job = std::function<void()>;

    // Seconds of system uptime.
    std::function<double()> uptime;
    // Runs the job once on the main queue after the seconds.
    std::function<void(double seconds, Job job)> after;
    // Runs the job at the interval on the main run loop, in all its modes, until invalidated.
    std::function<std::unique_ptr<NativeLiveTypingRepeating>(double seconds, Job job)> every;

    // The system's clock, main queue and main run loop.
    static NativeLiveTypingScheduler live();
};

} // namespace marlet
