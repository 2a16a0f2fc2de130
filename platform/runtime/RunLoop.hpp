#pragma once

#include "platform/runtime/Wait.hpp"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace marlet::platform {

enum class RunLoopMode : std::uint8_t {
    defaultMode = 1,
    eventTracking = 2, // while a menu or a drag is tracked
    modalPanel = 4,    // while a modal dialog runs
};

// A set of run-loop modes; `common` is every mode, the set most work is posted in.
struct RunLoopModes {
    std::uint8_t bits = 0;

    constexpr RunLoopModes(RunLoopMode mode) : bits(static_cast<std::uint8_t>(mode)) {}
    static constexpr RunLoopModes common() { return RunLoopModes(7); }
    constexpr bool contains(RunLoopMode mode) const { return (bits & static_cast<std::uint8_t>(mode)) != 0; }

private:
    constexpr explicit RunLoopModes(std::uint8_t b) : bits(b) {}
};

class RunLoop;

// A one-shot or repeating timer of a run loop. It fires at its fire date, at most `tolerance`
// late; a repeating timer keeps its grid and skips the firings it missed.
class Timer {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> make(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const;
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double fireDate() const;
    double tolerance() const;
    void setTolerance(double seconds);

    // Public for make_shared; use make().
    Timer(double interval, bool repeats, Block block);

private:
    friend class RunLoop;

    const double interval_;
    const bool repeats_;
    Block block_;
    std::atomic<RunLoop*> loop_ = nullptr;   // the loop it is scheduled on
    std::pair<double, std::uint64_t> key_{}; // its place in that loop; guarded by the loop's mutex
    std::atomic<double> fireDate_ = 0;
    std::atomic<double> tolerance_ = 0;
    std::atomic<bool> valid_ = true;
};

// The event loop of one thread. Blocks and timers are posted with the modes they may run in; the
// loop runs in one mode at a time and leaves the rest waiting.
class RunLoop {
public:
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The calling thread's loop, created on first use; the main thread's is `main()`.
    static RunLoop& current();
    static RunLoop& main();

    void perform(std::function<void()> block, RunLoopModes modes = RunLoopModes::common());
    // Schedules `timer` to first fire `delay` seconds from now.
    void add(const std::shared_ptr<Timer>& timer, double delay,
             RunLoopModes modes = RunLoopMode::defaultMode);
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Block block,
                                         RunLoopModes modes = RunLoopMode::defaultMode);

    // Runs in the default mode until stop().
    void run();
    // Runs in the default mode until stop() or until the clock reaches `uptime`.
    void runUntil(double uptime);
    // Runs in `mode` until stop(), `done()` or until the clock reaches `uptime`; nests inside
    // another run (a menu tracked from a block runs the loop in the event-tracking mode).
    void runMode(RunLoopMode mode, std::optional<double> uptime, const std::function<bool()>& done = {});
    // Ends the innermost run.
    void stop();
    std::optional<RunLoopMode> currentMode() const;

    // Runs what is ready or due in `mode` now without waiting; true when something ran.
    bool runReady(RunLoopMode mode);
    // The earliest fire date of a valid timer allowed in `mode`.
    std::optional<double> nextFireDate(RunLoopMode mode) const;
    bool hasReadyBlocks(RunLoopMode mode) const;

private:
    friend class Timer;
    friend class Platform;
    struct Block {
        std::function<void()> work;
        RunLoopModes modes;
        std::uint64_t seq;
    };
    struct TimerEntry {
        std::shared_ptr<Timer> timer;
        RunLoopModes modes;
    };
    using TimerKey = std::pair<double, std::uint64_t>;

    void reschedule(const std::shared_ptr<Timer>& timer, RunLoopModes modes, double fireDate);
    // At the platform's end, when nothing runs the loop again: what waits goes, and what is posted
    // later goes at once, so a thread waiting on a block of the loop is let go.
    void close();
    std::optional<double> nextFireDateLocked(RunLoopMode mode) const;
    bool hasReadyLocked(RunLoopMode mode) const;
    // The oldest block allowed in `mode` that was posted before `before`, taken one at a time so that a
    // run nested inside a block finds the blocks posted before it still waiting, in order.
    std::optional<Block> takeReady(RunLoopMode mode, std::uint64_t before);
    std::vector<TimerEntry> takeDue(RunLoopMode mode, double now);
    void fire(TimerEntry& entry, double now);

    mutable std::mutex mutex_;
    WaitList sleeper_;
    std::deque<Block> ready_;
    std::uint64_t nextBlockSeq_ = 0;
    std::map<TimerKey, TimerEntry> timers_;
    std::uint64_t nextSeq_ = 0;
    std::vector<RunLoopMode> modeStack_;
    std::vector<bool> stopFlags_;
    bool isMain_ = false;
    bool closed_ = false;
};

} // namespace marlet::platform
