/*
 * Checks that cancelling a delayed live polish empties `liveWork` and keeps the queued block from
 * running, and that a second cancel changes nothing.
 */
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class LivePolishTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

TEST_F(LivePolishTest, ADictationDropsTheLivePolishThatWaits) {
    int runs = 0;
    switcher.liveWork = platform::WorkItem::make([&runs] { ++runs; });
    platform::DispatchQueue::main().asyncAfter(0.5, switcher.liveWork);
    switcher.cancelLivePolish();
    EXPECT_FALSE(switcher.liveWork);
    // Goes past the 0.5 s delay, when a block still queued would have counted.
    clock.advance(1);
    EXPECT_EQ(runs, 0);
    switcher.cancelLivePolish(); // nothing waits: nothing to do
    EXPECT_FALSE(switcher.liveWork);
}

} // namespace
} // namespace marlet
