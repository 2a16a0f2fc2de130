/*
 * Holds time still until a test moves it, then steps from one deadline to the next and lets the
 * woken work finish before each further step. Sleeping threads register their waiter under a
 * deadline, and the thread that advances the clock releases those that are due. Whether work has
 * finished is judged from the Activity's tally and, when the caller runs the main loop, from its
 * ready blocks. The mutex guards time and sleepers and is not held while work runs.
 */
#include "platform/runtime/ManualClock.hpp"

#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/runtime/Wait.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace marlet::platform {

ManualClock::ManualClock(double uptime, Date now)
    : uptime_(uptime), wallOffset_(now.sinceReference - uptime) {}

double ManualClock::uptime() const {
    std::lock_guard lock(mutex_);
    return uptime_;
}

Date ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return Date{uptime_ + wallOffset_};
}

void ManualClock::setNow(Date now) {
    std::lock_guard lock(mutex_);
    wallOffset_ = now.sinceReference - uptime_;
}

void ManualClock::sleep(const std::shared_ptr<Waiter>& waiter, double deadline) {
    std::multimap<SleeperKey, std::shared_ptr<Waiter>>::iterator entry;
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the insertion, so the clock cannot pass the deadline in
        // between and leave the sleeper unnoticed.
        if (deadline <= uptime_) {
            waiter->release(Waiter::State::timedOut);
            return;
        }
        entry = sleepers_.emplace(SleeperKey{deadline, nextSeq_++}, waiter);
    }
    waiter->waitReleased();
    std::lock_guard lock(mutex_);
    sleepers_.erase(entry);
}

std::optional<double> ManualClock::nextSleeperDeadline() const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, waiter] : sleepers_) {
        // A released sleeper stays listed until its own thread erases the entry, so its old
        // deadline must be passed over.
        if (waiter->state() == Waiter::State::parked) {
            return key.first;
        }
    }
    return std::nullopt;
}

void ManualClock::wakeSleepersDueAt(double time) {
    std::vector<std::shared_ptr<Waiter>> due;
    {
        std::lock_guard lock(mutex_);
        for (auto it = sleepers_.begin(); it != sleepers_.end() && it->first.first <= time; ++it) {
            due.push_back(it->second);
        }
    }
    for (auto& waiter : due) {
        waiter->release(Waiter::State::timedOut);
    }
}

namespace {

[[noreturn]] void stopAtHang(double ceiling, double uptime, const Activity& activity) {
    std::string running;
    for (const auto& name : activity.runningThreads()) {
        running += (running.empty() ? "" : ", ") + name;
    }
    // If no counted thread is running, the main loop is what kept the wait from ending.
    std::fprintf(stderr,
                 "the manual clock waited %g s of real time for the work due at uptime %.3f; still "
                 "running: %s\n",
                 ceiling, uptime, running.empty() ? "the main loop" : running.c_str());
    std::abort();
}

} // namespace

void ManualClock::runUntilIdle(Main main) {
    auto& platform = Platform::current();
    auto& loop = platform.mainLoop();
    using RealTime = std::chrono::steady_clock;
    const double ceilingSeconds = workCeiling_;
    const auto ceiling = RealTime::now() + std::chrono::duration_cast<RealTime::duration>(
                                               std::chrono::duration<double>(ceilingSeconds));
    auto checkCeiling = [&] {
        if (RealTime::now() >= ceiling) {
            stopAtHang(ceilingSeconds, uptime(), platform.activity());
        }
    };
    for (;;) {
        if (main == Main::runs) {
            auto mode = loop.currentMode().value_or(RunLoopMode::defaultMode);
            while (loop.runReady(mode)) {
                checkCeiling();
            }
            // The thread count is read before the ready blocks: a counted thread that posts to the
            // main loop and then parks is caught by one of the two checks. In the other order its
            // post could be missed.
            if (platform.activity().running() == 0 && !loop.hasReadyBlocks(mode)) {
                return;
            }
        } else if (platform.activity().running() == 0) {
            return;
        }
        platform.activity().waitIdleOrMainWork(ceiling);
        checkCeiling();
    }
}

void ManualClock::advance(double seconds, Main main) {
    advanceTo(uptime() + seconds, main);
}

void ManualClock::advanceTo(double target, Main main) {
    if (main == Main::runs) {
        assertMainThread();
    }
    auto& loop = Platform::current().mainLoop();
    runUntilIdle(main);
    for (;;) {
        // Looked up anew at each step, since woken work may set earlier deadlines. With sleepers
        // at 3 and 5 and a target of 4, the clock stops at 3, then at 4, and the second sleeper
        // stays parked.
        std::optional<double> next = nextSleeperDeadline();
        if (main == Main::runs) {
            auto mainNext = loop.nextFireDate(loop.currentMode().value_or(RunLoopMode::defaultMode));
            if (mainNext && (!next || *mainNext < *next)) {
                next = mainNext;
            }
        }
        if (!next || *next > target) {
            break;
        }
        {
            std::lock_guard lock(mutex_);
            // An overdue timer may lie before the present time; the maximum keeps uptime from
            // going back.
            uptime_ = std::max(uptime_, *next);
        }
        wakeSleepersDueAt(*next);
        runUntilIdle(main);
    }
    {
        std::lock_guard lock(mutex_);
        uptime_ = std::max(uptime_, target);
    }
    runUntilIdle(main);
}

} // namespace marlet::platform
