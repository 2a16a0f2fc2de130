/*
 * Blocks wait in a queue and timers in a map ordered by fire date, both under one mutex; blocks,
 * timer callbacks and `done` run with it released, so they may post, stop or start a nested run.
 * perform and reschedule put work in and wake the loop. runMode alternates a turn of runReady with
 * a park until the next fire date or its end time. A turn runs blocks first, then due timers, and
 * fire puts repeating ones back. Work whose modes leave out the running mode keeps its place.
 */
#include "platform/runtime/RunLoop.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <cmath>

namespace marlet::platform {

std::shared_ptr<Timer> Timer::make(double interval, bool repeats, Block block) {
    return std::make_shared<Timer>(interval, repeats, std::move(block));
}

// A repeating timer with an interval of zero or less becomes one-shot, since fire divides by the
// interval to find the next date.
Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval), repeats_(repeats && interval > 0), block_(std::move(block)) {}

void Timer::invalidate() {
    // Cleared before the loop is looked up: a timer that takeDue has already removed is then
    // skipped by fire, and one invalidated from its own block is refused by reschedule.
    valid_ = false;
    if (RunLoop* loop = loop_.load()) {
        std::lock_guard lock(loop->mutex_);
        // The loop may have taken the timer off between the load and the lock, in which case its
        // key no longer has an entry here.
        if (loop_.load() == loop) {
            loop->timers_.erase(key_);
            loop_ = nullptr;
        }
    }
}

bool Timer::isValid() const {
    return valid_;
}
double Timer::fireDate() const {
    return fireDate_;
}
double Timer::tolerance() const {
    return tolerance_;
}
void Timer::setTolerance(double seconds) {
    tolerance_ = seconds;
}

RunLoop::RunLoop() = default;

RunLoop::~RunLoop() {
    std::lock_guard lock(mutex_);
    for (auto& [key, entry] : timers_) {
        // A timer held elsewhere may outlive the loop, and its invalidate must not reach for a
        // mutex that is gone.
        entry.timer->loop_ = nullptr;
    }
}

void RunLoop::close() {
    std::deque<Block> ready;
    std::map<TimerKey, TimerEntry> timers;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready.swap(ready_);
        timers.swap(timers_);
        for (auto& [key, entry] : timers) {
            entry.timer->loop_ = nullptr;
        }
    }
    // Dropped outside the lock: a block going may post again.
}

RunLoop& RunLoop::current() {
    if (Thread::isMainThread()) {
        return main();
    }
    thread_local std::unique_ptr<RunLoop> loop;
    if (!loop) {
        loop = std::make_unique<RunLoop>();
    }
    return *loop;
}

RunLoop& RunLoop::main() {
    return Platform::current().mainLoop();
}

void RunLoop::perform(std::function<void()> block, RunLoopModes modes) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return; // the block goes after the lock, so it may post again as it goes
    }
    ready_.push_back(Block{std::move(block), modes, nextBlockSeq_++});
    // runMode looks for ready work under this same mutex before it parks, so a block posted here
    // is either found by that look or wakes the loop.
    sleeper_.wakeOne();
    if (isMain_) {
        Platform::current().activity().mainPosted();
    }
}

void RunLoop::add(const std::shared_ptr<Timer>& timer, double delay, RunLoopModes modes) {
    reschedule(timer, modes, Clock::active().uptime() + std::max(0.0, delay));
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Block block,
                                              RunLoopModes modes) {
    auto timer = Timer::make(interval, repeats, std::move(block));
    add(timer, interval, modes);
    return timer;
}

void RunLoop::reschedule(const std::shared_ptr<Timer>& timer, RunLoopModes modes, double fireDate) {
    std::lock_guard lock(mutex_);
    if (!timer->valid_ || closed_) {
        return;
    }
    // Adding a timer that already waits here moves it, so it never has two entries.
    if (timer->loop_.load() == this) {
        timers_.erase(timer->key_);
    }
    timer->loop_ = this;
    timer->fireDate_ = fireDate;
    // The sequence number keeps timers with equal fire dates apart in the map and in the order
    // they were scheduled.
    timer->key_ = TimerKey{fireDate, nextSeq_++};
    timers_.emplace(timer->key_, TimerEntry{timer, modes});
    sleeper_.wakeOne();
    if (isMain_) {
        Platform::current().activity().mainPosted();
    }
}

std::optional<RunLoop::Block> RunLoop::takeReady(RunLoopMode mode, std::uint64_t before) {
    std::lock_guard lock(mutex_);
    // Blocks stand in number order, so the scan ends at the first one posted too late for this
    // turn.
    for (auto it = ready_.begin(); it != ready_.end() && it->seq < before; ++it) {
        if (it->modes.contains(mode)) {
            Block block = std::move(*it);
            ready_.erase(it);
            return block;
        }
    }
    return std::nullopt;
}

std::vector<RunLoop::TimerEntry> RunLoop::takeDue(RunLoopMode mode, double now) {
    std::lock_guard lock(mutex_);
    std::vector<TimerEntry> due;
    for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now;) {
        if (it->second.modes.contains(mode)) {
            it->second.timer->loop_ = nullptr;
            due.push_back(std::move(it->second));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

void RunLoop::fire(TimerEntry& entry, double now) {
    Timer& timer = *entry.timer;
    // All due timers leave the map before the first one fires, so an earlier callback of the same
    // turn may have invalidated this one.
    if (!timer.valid_) {
        return;
    }
    timer.block_(timer);
    if (!timer.repeats_) {
        timer.valid_ = false;
        return;
    }
    // The next date counts from the fire date, not from now, so lateness does not add up. With a
    // fire date of 10, an interval of 2 and now at 15, 12 has passed, and floor(5 / 2) + 1 = 3
    // intervals give 16. At exactly 14 the result is also 16, always later than now.
    double next = timer.fireDate_ + timer.interval_;
    if (next <= now) {
        next =
            timer.fireDate_ + (std::floor((now - timer.fireDate_) / timer.interval_) + 1) * timer.interval_;
    }
    reschedule(entry.timer, entry.modes, next);
}

bool RunLoop::runReady(RunLoopMode mode) {
    std::uint64_t before;
    {
        std::lock_guard lock(mutex_);
        modeStack_.push_back(mode);
        before = nextBlockSeq_; // what the blocks of this turn post waits for the next one
    }
    bool ranBlocks = false;
    while (auto block = takeReady(mode, before)) {
        block->work();
        ranBlocks = true;
    }
    // Read after the blocks have run, so a timer that one of them added without delay fires in
    // this same turn.
    double now = Clock::active().uptime();
    auto due = takeDue(mode, now);
    for (auto& entry : due) {
        fire(entry, now);
    }
    std::lock_guard lock(mutex_);
    modeStack_.pop_back();
    // A due timer counts as something run even when fire skipped it as invalid.
    return ranBlocks || !due.empty();
}

void RunLoop::run() {
    runMode(RunLoopMode::defaultMode, std::nullopt);
}

void RunLoop::runUntil(double uptime) {
    runMode(RunLoopMode::defaultMode, uptime);
}

void RunLoop::runMode(RunLoopMode mode, std::optional<double> until, const std::function<bool()>& done) {
    std::size_t depth;
    {
        std::lock_guard lock(mutex_);
        // Each run has a stop flag of its own, and stop sets the last one, so ending a nested run
        // leaves the run around it going.
        stopFlags_.push_back(false);
        depth = stopFlags_.size();
        modeStack_.push_back(mode);
    }
    for (;;) {
        // A turn comes before the checks, so a run whose end time has already passed still handles
        // what is ready or due.
        runReady(mode);
        // Asked only after a turn: whatever changes the answer from another thread must also wake
        // the loop, as perform does.
        if (done && done()) {
            break;
        }
        std::unique_lock lock(mutex_);
        if (stopFlags_[depth - 1]) {
            break;
        }
        if (until && Clock::active().uptime() >= *until) {
            break;
        }
        if (hasReadyLocked(mode)) {
            continue;
        }
        std::optional<double> deadline = nextFireDateLocked(mode);
        if (until && (!deadline || *until < *deadline)) {
            deadline = until;
        }
        if (deadline && *deadline <= Clock::active().uptime()) {
            continue;
        }
        // With no timer and no end time the deadline is empty, and only a wake-up ends the wait.
        // An early wake-up does no harm, as the loop checks everything again.
        sleeper_.park(lock, deadline);
    }
    std::lock_guard lock(mutex_);
    stopFlags_.pop_back();
    modeStack_.pop_back();
}

void RunLoop::stop() {
    std::lock_guard lock(mutex_);
    // With no run going there is no flag to set, so a stop made before a run is not remembered.
    if (!stopFlags_.empty()) {
        stopFlags_.back() = true;
    }
    sleeper_.wakeOne();
}

std::optional<RunLoopMode> RunLoop::currentMode() const {
    std::lock_guard lock(mutex_);
    if (modeStack_.empty()) {
        return std::nullopt;
    }
    return modeStack_.back();
}

std::optional<double> RunLoop::nextFireDate(RunLoopMode mode) const {
    std::lock_guard lock(mutex_);
    return nextFireDateLocked(mode);
}

std::optional<double> RunLoop::nextFireDateLocked(RunLoopMode mode) const {
    // The map is in date order, so the first entry allowed in the mode is the earliest.
    for (const auto& [key, entry] : timers_) {
        if (entry.modes.contains(mode)) {
            return key.first;
        }
    }
    return std::nullopt;
}

bool RunLoop::hasReadyBlocks(RunLoopMode mode) const {
    std::lock_guard lock(mutex_);
    return hasReadyLocked(mode);
}

bool RunLoop::hasReadyLocked(RunLoopMode mode) const {
    for (const auto& block : ready_) {
        if (block.modes.contains(mode)) {
            return true;
        }
    }
    return false;
}

} // namespace marlet::platform
