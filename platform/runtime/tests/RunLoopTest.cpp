/*
 * Exercises run loops on the manual clock, mostly the main one: the order and grid of timers,
 * invalidation, nested runs in another mode, and a loop on a thread of its own. Work is posted
 * first and then driven by `advance` or `runUntilIdle`, after which the recorded order is
 * compared.
 */
#include "platform/runtime/RunLoop.hpp"

#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/PlatformTest.hpp"

#include <string>
#include <vector>

namespace marlet::platform {
namespace {

using RunLoopTest = testing::PlatformTest;

TEST_F(RunLoopTest, TimersWithTheSameFireDateFireInSchedulingOrder) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        RunLoop::main().scheduleTimer(1.0, false, [&order, i](Timer&) { order.push_back(i); });
    }
    clock.advance(1.0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(RunLoopTest, RepeatingTimerKeepsItsGridAndSkipsMissedFirings) {
    std::vector<double> fired;
    auto timer = RunLoop::main().scheduleTimer(0.1, true, [&](Timer&) { fired.push_back(clock.uptime()); });
    timer->setTolerance(0.02);
    // Firings fall at 0.1, 0.2 and 0.3; the next, at 0.4, is still ahead.
    clock.advance(0.35);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[2] - fired[0], 0.2, 1e-9);

    // A main thread busy for 1 s gets one late firing, then the grid resumes.
    clock.advance(1.0, ManualClock::Main::blocked);
    // Time now stands at 1.35 after the start, so the firings missed from 0.4 to 1.3 collapse into
    // one, the fourth. The next grid point is 1.4, which the following step of 0.1 passes.
    clock.runUntilIdle();
    EXPECT_EQ(fired.size(), 4u);
    clock.advance(0.1);
    EXPECT_EQ(fired.size(), 5u);
    EXPECT_DOUBLE_EQ(timer->tolerance(), 0.02);
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFiresEvenWhenAlreadyDue) {
    int fired = 0;
    auto early = RunLoop::main().scheduleTimer(0.5, false, [&](Timer&) { ++fired; });
    early->invalidate();
    auto victim = Timer::make(0, false, [&](Timer&) { ++fired; });
    // Scheduled before `victim` is added for the same moment, so it fires first and invalidates a
    // timer that is already due.
    RunLoop::main().scheduleTimer(1.0, false, [&](Timer&) { victim->invalidate(); });
    RunLoop::main().add(victim, 1.0);
    clock.advance(2.0);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(victim->isValid());
}

TEST_F(RunLoopTest, EventTrackingRunsCommonModeBlocksAndHoldsDefaultModeOnes) {
    std::vector<std::string> order;
    RunLoop& loop = RunLoop::main();
    loop.perform([&] {
        // A menu opens: the loop runs nested in the event-tracking mode.
        loop.perform([&] { order.push_back("default"); }, RunLoopMode::defaultMode);
        loop.perform([&] { order.push_back("common"); });
        // The deadline is the present uptime, so the nested run takes what is ready without
        // waiting for later work. The default-mode block stays queued until the outer loop
        // resumes.
        loop.runMode(RunLoopMode::eventTracking, clock.uptime());
        order.push_back("menu closed");
    });
    clock.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"common", "menu closed", "default"}));
}

TEST_F(RunLoopTest, ANestedRunTakesTheBlocksPostedBeforeItsOwnInOrder) {
    std::vector<std::string> order;
    RunLoop& loop = RunLoop::main();
    loop.perform([&] {
        order.push_back("menu opens");
        loop.perform([&] { order.push_back("posted by the menu"); });
        loop.runMode(RunLoopMode::eventTracking, std::nullopt, [] { return true; }); // one turn
        order.push_back("menu closed");
    });
    // These three are queued before the loop runs the first block, so they stand ahead of the one
    // the menu posts. The nested run passes over "second", which is bound to the default mode, and
    // it comes last.
    loop.perform([&] { order.push_back("first"); });
    loop.perform([&] { order.push_back("second"); }, RunLoopMode::defaultMode);
    loop.perform([&] { order.push_back("third"); });
    clock.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"menu opens", "first", "third", "posted by the menu",
                                               "menu closed", "second"}));
}

TEST_F(RunLoopTest, ThreadLoopRunsPostedWorkUntilStopped) {
    RunLoop* loop = nullptr;
    Semaphore started;
    std::vector<std::string> seen;
    Thread thread("com.marlet.test.loop", [&] {
        loop = &RunLoop::current();
        // Scheduled before the signal, so the timer is in place when the test moves the clock:
        // beats at 0.1 and 0.2 fall within the 0.25, the one at 0.3 does not.
        loop->scheduleTimer(0.1, true, [&](Timer&) { seen.push_back("beat"); });
        started.signal();
        loop->run();
    });
    // `loop` is written on the other thread; waiting here makes sure it is set before it is used.
    started.wait();
    loop->perform([&] { seen.push_back("block"); });
    clock.advance(0.25);
    EXPECT_EQ(seen, (std::vector<std::string>{"block", "beat", "beat"}));
    // `run` returns only once stopped, so a join before this would wait for ever.
    loop->stop();
    thread.join();
}

} // namespace
} // namespace marlet::platform
