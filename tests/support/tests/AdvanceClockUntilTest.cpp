/*
 * Checks how advanceClockUntil moves the fixture's clock, which starts at uptime 1000, while its
 * predicate is asked again and again. Pending AwaitedAnswer objects hold or pace the clock for as
 * long as they live, and work queued on the main DispatchQueue shows when time has really moved.
 * The braced values are the step, the bound in clock seconds and the ceiling in real seconds.
 */
#include "tests/support/AdvanceClockUntil.hpp"

#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/PlatformTest.hpp"

#include <chrono>
#include <gtest/gtest-spi.h>
#include <optional>

namespace marlet::testing {
namespace {

using platform::AwaitedAnswer;
using AdvanceClockUntilTest = PlatformTest;

// While an answer holds the clock, nothing due later runs; once it came, the clock goes on.
TEST_F(AdvanceClockUntilTest, AnAnswerThatHoldsTheClockComesBeforeTheClockMoves) {
    const double start = clock.uptime();
    bool fired = false;
    platform::DispatchQueue::main().asyncAfter(0.02, [&] { fired = true; });
    std::optional<AwaitedAnswer> answer;
    // Kept in an optional so that the predicate itself can end the wait by destroying the answer
    // on its fifth call.
    answer.emplace("the stand-in's answer");
    int asked = 0;
    EXPECT_TRUE(advanceClockUntil(clock, [&] {
        if (++asked == 5) {
            EXPECT_EQ(clock.uptime(), start) << "the clock stood while the answer was awaited";
            EXPECT_FALSE(fired);
            answer.reset();
        }
        return fired;
    }));
    EXPECT_GE(asked, 5);
    EXPECT_NEAR(clock.uptime() - start, 0.02, 1e-9);
}

// An answer the app polls for on the clock lets the clock run, never ahead of real time.
TEST_F(AdvanceClockUntilTest, AnAnswerPolledForLetsTheClockRunAtMostInRealTime) {
    AwaitedAnswer polled("a sidecar's first answer", AwaitedAnswer::Pace::realTime);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(advanceClockUntil(clock, [] { return false; }, {0.05, 0.3}));
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(300));
    EXPECT_NEAR(clock.uptime(), 1000.3, 1e-9);
}

TEST_F(AdvanceClockUntilTest, AnAnswerThatNeverComesFailsAfterTheCeilingNamingIt) {
    AwaitedAnswer never("the stand-in's answer");
    // Starts as true, so the later check proves that the call returned false.
    bool ended = true;
    EXPECT_NONFATAL_FAILURE(
        ended = advanceClockUntil(clock, [] { return false; }, {0.01, 1, 0.05}),
        "s of real time at uptime 1000 for answers from outside:\n  the stand-in's answer");
    EXPECT_FALSE(ended);
    EXPECT_EQ(clock.uptime(), 1000);
}

// The clock moves by the steps asked, the last one shortened to end at the bound.
TEST_F(AdvanceClockUntilTest, TheClockMovesInItsStepsUpToTheBound) {
    std::vector<double> seen;
    EXPECT_FALSE(advanceClockUntil(clock,
                                   [&] {
                                       seen.push_back(clock.uptime() - 1000);
                                       return false;
                                   },
                                   {0.5, 1.2}));
    // The predicate is asked before the first step and after each one: at 0, 0.5, 1.0 and 1.2.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1], 0.5, 1e-9);
    EXPECT_NEAR(seen[3], 1.2, 1e-9);
    advanceClockBy(clock, 0.25, 0.1);
    EXPECT_NEAR(clock.uptime(), 1001.45, 1e-9);
    bool reached = false;
    platform::DispatchQueue::main().asyncAfter(0.25, [&] { reached = true; });
    EXPECT_TRUE(advanceClockUntil(clock, [&] { return reached; }, {0.1, 1}));
    // Due at 1001.45 + 0.25 = 1001.70, the work first runs at the third step of 0.1, which lands
    // on 1001.75.
    EXPECT_NEAR(clock.uptime(), 1001.75, 1e-9) << "it stops at the step where `done` holds";
}

} // namespace
} // namespace marlet::testing
