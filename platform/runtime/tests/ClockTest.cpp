/*
 * Exercises the manual clock through queues, the main loop and a timer: wall time against uptime,
 * the order of due work across threads, and time that passes while the main thread is blocked.
 */
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "tests/support/PlatformTest.hpp"

#include <string>
#include <vector>

namespace marlet::platform {
namespace {

using ClockTest = testing::PlatformTest;

TEST_F(ClockTest, WallTimeFollowsUptimeAndCanJumpAlone) {
    Date start = clock.now();
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(clock.now() - start, 2.5);
    double uptime = clock.uptime();
    clock.setNow(Date{0});
    EXPECT_EQ(clock.now(), Date{0});
    EXPECT_EQ(clock.uptime(), uptime);
    EXPECT_DOUBLE_EQ(Date::fromUnix(978307200.0).sinceReference, 0.0);
}

// Work due at different moments on different threads runs in deadline order, each moment's
// consequences finished before the next moment starts.
TEST_F(ClockTest, AdvanceRunsDueWorkAcrossThreadsInDeadlineOrder) {
    DispatchQueue first("com.marlet.test.first");
    DispatchQueue second("com.marlet.test.second");
    std::vector<std::string> order;
    // Appends from the worker queues go through the main loop, so `order` is touched on the main
    // thread alone and needs no lock.
    auto note = [&](std::string what) { RunLoop::main().perform([&order, what] { order.push_back(what); }); };

    second.asyncAfter(0.3, [&] { note("second@0.3"); });
    first.asyncAfter(0.1, [&] { note("first@0.1"); });
    DispatchQueue::main().asyncAfter(0.2, [&] { order.push_back("main@0.2"); });
    // This work hops from `first` to `second` to the main loop without further delay, so all three
    // steps belong to the moment 0.5.
    first.asyncAfter(0.5, [&] { second.async([&] { note("second after first@0.5"); }); });
    RunLoop::main().scheduleTimer(0.4, false, [&](Timer&) { order.push_back("timer@0.4"); });

    // Stops short of 0.5; the later step of 0.05 reaches it.
    clock.advance(0.45);
    EXPECT_EQ(order, (std::vector<std::string>{"first@0.1", "main@0.2", "second@0.3", "timer@0.4"}));
    clock.advance(0.05);
    EXPECT_EQ(order.back(), "second after first@0.5");
}

TEST_F(ClockTest, AdvanceWithBlockedMainLeavesMainWorkForLater) {
    bool ran = false;
    DispatchQueue::main().asyncAfter(0.2, [&] { ran = true; });
    // Time passes the 0.2 deadline, but the block stays pending until the main loop gets to run.
    clock.advance(1.0, ManualClock::Main::blocked);
    EXPECT_FALSE(ran);
    clock.runUntilIdle();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace marlet::platform
