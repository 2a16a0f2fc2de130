#pragma once

#include "platform/runtime/Clock.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace marlet::platform {

// The clock of tests. Time moves only when the test advances it; every timer, delayed block and
// timed wait that falls due on the way fires in deadline order, and the work it causes on any
// runtime thread finishes before time moves on. Answers from outside the process are not waited
// for here (tests/support's `advanceClockUntil` lets them come first).
class ManualClock final : public Clock {
public:
    // Whether advancing also runs the main loop's work, or plays a main thread that is busy.
    enum class Main { runs, blocked };

    // The real time the work of one instant may take before the process stops, naming the threads
    // still at it: far past any work of a loaded machine, it only ends a hang, well within the
    // twenty minutes a test suite is given.
    static constexpr double workCeilingSeconds = 240;

    explicit ManualClock(double uptime = 1000.0, Date now = Date{800000000.0});

    double uptime() const override;
    Date now() const override;
    void sleep(const std::shared_ptr<Waiter>& waiter, double deadline) override;

    // Called on the main thread.
    void advance(double seconds, Main main = Main::runs);
    void advanceTo(double uptime, Main main = Main::runs);
    // Runs the main loop's ready work and waits for the runtime's threads until nothing is left.
    void runUntilIdle(Main main = Main::runs);
    // Moves wall time alone, as a change of the system time would.
    void setNow(Date now);
    // Another ceiling than `workCeilingSeconds`, for a test of the ceiling itself.
    void setWorkCeiling(double realSeconds) { workCeiling_ = realSeconds; }

private:
    using SleeperKey = std::pair<double, std::uint64_t>;

    std::optional<double> nextSleeperDeadline() const;
    void wakeSleepersDueAt(double time);

    mutable std::mutex mutex_;
    double uptime_;
    double wallOffset_; // now - uptime, in seconds since the reference date
    std::multimap<SleeperKey, std::shared_ptr<Waiter>> sleepers_;
    std::uint64_t nextSeq_ = 0;
    std::atomic<double> workCeiling_ = workCeilingSeconds;
};

} // namespace marlet::platform
