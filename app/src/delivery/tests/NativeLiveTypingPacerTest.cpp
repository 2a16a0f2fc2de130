/*
 * Tests how a pacer estimates the time between arrivals and how fast queued characters are typed.
 * noteArrival() smooths the gaps into a cadence kept in the object, while characterDelay() is a
 * static calculation that takes queue length and cadence as arguments.
 */
#include "delivery/NativeLiveTypingPacer.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

// An accepted gap is clamped to 0.75 to 4 seconds and weighs 0.35 against 0.65 for the old
// cadence: 0.5 counts as 0.75, giving 1.3 + 0.2625 = 1.5625. Other gaps leave the cadence alone
// but still move the last arrival.
TEST(NativeLiveTypingPacerTest, TheCadenceFollowsHypothesesBetweenAQuarterSecondAndEightSeconds) {
    struct Case {
        const char* name;
        double interval;
        double cadence;
    };
    const Case cases[] = {
        {"a burst", 0.2, 2.0},
        {"just under a quarter second", 0.249, 2.0},
        {"a quarter second counts as three quarters", 0.25, 0.65 * 2.0 + 0.35 * 0.75},
        {"half a second", 0.5, 1.5625},
        {"two seconds", 2.0, 2.0},
        {"six seconds count as four", 6.0, 0.65 * 2.0 + 0.35 * 4.0},
        {"eight seconds", 8.0, 0.65 * 2.0 + 0.35 * 4.0},
        {"a pause", 9.0, 2.0},
    };
    for (const auto& c : cases) {
        NativeLiveTypingPacer pacer;
        EXPECT_EQ(pacer.noteArrival(10.0), 10.0);
        EXPECT_EQ(pacer.cadence, 2.0) << "the first arrival only records its time";
        pacer.noteArrival(10.0 + c.interval);
        EXPECT_DOUBLE_EQ(pacer.cadence, c.cadence) << c.name;
        EXPECT_EQ(pacer.lastArrival, 10.0 + c.interval) << c.name;
    }
}

// At a cadence of 2.0, 50 characters share one second, 0.02 each; at 1.6, 40 share 0.6 seconds. An
// empty queue gets the upper limit.
TEST(NativeLiveTypingPacerTest, TheDelayPerCharacterShrinksWithTheQueueWithinSixAndThirtyMilliseconds) {
    struct Case {
        std::size_t queued;
        double cadence;
        double delay;
    };
    const Case cases[] = {
        {0, 2.0, 0.03},    {1, 2.0, 0.03},   {10, 2.0, 0.03},  {50, 2.0, 0.02}, {100, 2.0, 0.01},
        {400, 2.0, 0.006}, {10, 0.9, 0.018}, {30, 0.5, 0.006}, {6, 1.1, 0.03},  {40, 1.6, 0.015},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NativeLiveTypingPacer::characterDelay(c.queued, c.cadence), c.delay)
            << c.queued << " queued at a cadence of " << c.cadence;
    }
}

} // namespace
} // namespace marlet
