#include "platform/runtime/Activity.hpp"

#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/runtime/Wait.hpp"
#include "tests/support/PlatformTest.hpp"

#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <mutex>

namespace marlet::platform {
namespace {

using ::testing::ElementsAre;
using ActivityTest = testing::PlatformTest;

// Until every counted thread is parked, within the clock's ceiling: a queue's thread parks a moment
// after the block a `sync` waited for has run.
bool parked(Activity& activity) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(ManualClock::workCeilingSeconds));
    return activity.waitIdleOrMainWork(until) == Activity::Wake::idle;
}

// A queue whose block waits on a mutex the test holds: running to the runtime, which cannot see
// into a plain mutex.
struct StuckQueue {
    std::mutex gate;
    std::unique_lock<std::mutex> held{gate};
    DispatchQueue queue{"com.marlet.test.stuck"};

    StuckQueue() {
        queue.async([this] { std::lock_guard wait(gate); });
    }
    ~StuckQueue() {
        if (held.owns_lock()) {
            held.unlock();
        }
    }
};

TEST_F(ActivityTest, TheThreadsStillRunningAreNamedAndParkedOnesAreNot) {
    auto& activity = platform.activity();
    DispatchQueue idle("com.marlet.test.idle");
    idle.sync([] {});
    ASSERT_TRUE(parked(activity));
    StuckQueue stuck;
    EXPECT_THAT(activity.runningThreads(), ElementsAre("com.marlet.test.stuck"));
    EXPECT_EQ(activity.waitIdleOrMainWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)),
              Activity::Wake::expired);
    stuck.held.unlock();
    EXPECT_EQ(activity.waitIdleOrMainWork(), Activity::Wake::idle);
    EXPECT_THAT(activity.runningThreads(), ::testing::IsEmpty());
}

// A blocking call inside another leaves the thread idle until the outer one ends too.
TEST_F(ActivityTest, ABlockingCallInsideAnotherKeepsTheThreadIdleUntilBothEnd) {
    Semaphore inner;
    Semaphore outer;
    Semaphore reached;
    DispatchQueue queue("com.marlet.test.nested");
    queue.async([&] {
        ScopedBlockingCall first;
        {
            ScopedBlockingCall second;
            reached.signal();
            inner.wait();
        }
        reached.signal();
        outer.wait();
    });
    reached.wait();
    inner.signal();
    reached.wait();
    EXPECT_EQ(platform.activity().running(), 0) << "the outer call still blocks";
    outer.signal();
    queue.sync([] {});
    EXPECT_TRUE(parked(platform.activity())) << "both calls ended";
}

TEST_F(ActivityTest, AnAwaitedAnswerIsListedWithItsPaceUntilItEnds) {
    auto& activity = platform.activity();
    auto whats = [&] {
        std::vector<std::pair<std::string, bool>> found;
        for (const auto& answer : activity.awaitedAnswers()) {
            found.emplace_back(answer.what, answer.holdsClock);
        }
        return found;
    };
    std::optional<AwaitedAnswer> held;
    held.emplace("the worker's final");
    AwaitedAnswer polled("a sidecar's first answer", AwaitedAnswer::Pace::realTime);
    EXPECT_THAT(whats(), ElementsAre(std::pair{"the worker's final", true},
                                     std::pair{"a sidecar's first answer", false}));
    AwaitedAnswer moved = std::move(*held);
    held.reset();
    EXPECT_EQ(whats().size(), 2u) << "the moved answer is still awaited, once";
    moved.end();
    EXPECT_THAT(whats(), ElementsAre(std::pair{"a sidecar's first answer", false}));
    polled = AwaitedAnswer("the exit of a child");
    EXPECT_THAT(whats(), ElementsAre(std::pair{"the exit of a child", true}))
        << "the answer it replaced ended";
}

TEST(AwaitedAnswerWithoutPlatformTest, HoldsNothing) {
    AwaitedAnswer answer("an answer after the platform went");
    answer.end();
}

// Work of one instant that never ends stops the process after the ceiling, naming its thread.
TEST_F(ActivityTest, WorkThatNeverEndsStopsTheClockAfterItsCeilingNamingItsThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StuckQueue stuck;
            clock.setWorkCeiling(0.2);
            clock.advance(1);
        },
        "the manual clock waited 0.2 s of real time for the work due at uptime 1000.000; still running: "
        "com.marlet.test.stuck");
}

// A main loop that never runs out of work is a hang too, though no thread of the runtime runs.
TEST_F(ActivityTest, MainWorkThatPostsItselfForeverStopsTheClockAfterItsCeilingNamingTheMainLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::function<void()> again = [&again] { DispatchQueue::main().async(again); };
            DispatchQueue::main().async(again);
            clock.setWorkCeiling(0.2);
            clock.advance(1);
        },
        "the manual clock waited 0.2 s of real time for the work due at uptime 1000.000; still running: "
        "the main loop");
}

} // namespace
} // namespace marlet::platform
