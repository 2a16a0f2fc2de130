/*
 * Checks the driver that moves t between 0, folded, and 1, unfolded, along with its completions
 * and the opacity of the seam. Two clocks are at work: the driver measures time by `now`, while
 * the manual clock fires its timer. A test sets the first and then nudges the second, and t is
 * expected to follow elapsed time linearly.
 */
#include "quick/UnfoldDriver.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

// The driver reads `now`; the manual clock only makes its timer fire.
class UnfoldDriverTest : public testing::PlatformTest {
protected:
    // Moves the driver's clock and lets the next tick see it.
    void at(double seconds) {
        // Set before the clock moves, because the tick fired by the next line reads it.
        now = seconds;
        clock.advance(1.0 / 60);
    }

    double now = 0;
    // Declared after `now`, so the value exists before the driver can ask for it.
    UnfoldDriver driver{[this] { return now; }};
};

TEST_F(UnfoldDriverTest, OpensIn360MillisecondsAndClosesIn223Point2) {
    EXPECT_NEAR(*driver.t, 1.0, 1e-9);
    driver.open(false);
    EXPECT_NEAR(*driver.t, 0.0, 1e-9);
    // 0.180 of 0.360 seconds is exactly half the way.
    at(0.180);
    EXPECT_NEAR(*driver.t, 0.5, 1e-9);
    at(0.3599);
    EXPECT_LT(*driver.t, 1.0);
    EXPECT_TRUE(driver.running());
    at(0.360);
    EXPECT_NEAR(*driver.t, 1.0, 1e-9);
    EXPECT_FALSE(driver.running());

    int completions = 0;
    // The close is timed from 1.0 and lasts 0.2232 seconds, so its middle is at 1.1116 and its end
    // at 1.2232.
    now = 1.0;
    driver.close([&] { ++completions; });
    EXPECT_TRUE(driver.closing());
    at(1.1116);
    EXPECT_NEAR(*driver.t, 0.5, 1e-9);
    at(1.2231);
    EXPECT_GT(*driver.t, 0.0);
    EXPECT_EQ(completions, 0);
    at(1.2232);
    EXPECT_NEAR(*driver.t, 0.0, 1e-9);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(driver.closing());
    at(5.0);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(*driver.t, 0.0, 1e-9);
}

TEST_F(UnfoldDriverTest, AReversedCloseResumesFromWhereItStood) {
    int completions = 0;
    driver.close([&] { ++completions; });
    at(0.1116);
    ASSERT_NEAR(*driver.t, 0.5, 1e-9);
    // Passing true continues from the current 0.5 at the normal opening speed: 0.090 / 0.360 adds
    // 0.25, and the rest is done after 0.180. The interrupted close never reports completion.
    driver.open(true);
    EXPECT_NEAR(*driver.t, 0.5, 1e-9);
    at(0.1116 + 0.090);
    EXPECT_NEAR(*driver.t, 0.75, 1e-9);
    at(0.1116 + 0.180);
    EXPECT_NEAR(*driver.t, 1.0, 1e-9);
    EXPECT_EQ(completions, 0);

    driver.close([&] { ++completions; });
    at(0.5);
    // Passing false starts over from 0, even in the middle of a close.
    driver.open(false);
    EXPECT_NEAR(*driver.t, 0.0, 1e-9);
}

TEST_F(UnfoldDriverTest, OnlyTheLatestCloseCompletesAndFinishDropsIt) {
    int first = 0;
    int second = 0;
    driver.close([&] { ++first; });
    at(0.1116);
    // The second close takes over at 0.5 and needs only the remaining 0.1116 seconds. The callback
    // of the first is dropped.
    driver.close([&] { ++second; });
    at(0.1116 + 0.1116);
    EXPECT_NEAR(*driver.t, 0.0, 1e-9);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    driver.finish();
    driver.close([&] { ++first; });
    at(0.3);
    // Stops the close partway, jumps to fully open and discards the callback, which must not come
    // later either.
    driver.finish();
    EXPECT_NEAR(*driver.t, 1.0, 1e-9);
    EXPECT_FALSE(driver.closing());
    EXPECT_FALSE(driver.running());
    at(2.0);
    EXPECT_EQ(first, 0);
    EXPECT_NEAR(*driver.t, 1.0, 1e-9);
}

TEST_F(UnfoldDriverTest, AClockRunningBackwardsNeverStepsBack) {
    now = 10.0;
    driver.open(false);
    at(10.090);
    ASSERT_NEAR(*driver.t, 0.25, 1e-9);
    // This is before the start at 10.0. The negative elapsed time counts as zero, so t is 0 and
    // not below it, and the run goes on.
    at(9.0);
    EXPECT_NEAR(*driver.t, 0.0, 1e-9);
    EXPECT_TRUE(driver.running());
}

TEST_F(UnfoldDriverTest, TheSeamShowsWhileOpeningAndFadesOverTheLastEighth) {
    struct Case {
        double at;
        double opacity;
    };
    driver.open(false);
    // Opacity is full up to 0.92 of the way and then falls evenly to zero: at 0.96 it is (1 -
    // 0.96) / 0.08 = 0.5.
    for (const auto& c :
         std::vector<Case>{{0.0, 1}, {0.9 * 0.360, 1}, {0.92 * 0.360, 1}, {0.96 * 0.360, 0.5}}) {
        at(c.at);
        EXPECT_NEAR(driver.seamOpacity(), c.opacity, 1e-9) << c.at;
    }
    at(0.360);
    EXPECT_DOUBLE_EQ(driver.seamOpacity(), 0);
    driver.close({});
    at(0.360 + 0.1116);
    EXPECT_DOUBLE_EQ(driver.seamOpacity(), 0);
}

TEST_F(UnfoldDriverTest, TheDefaultClockIsThePlatformsAndTheTimerStopsWithTheDriver) {
    {
        UnfoldDriver platformClock;
        platformClock.open(false);
        clock.advance(10.0 / 60);
        EXPECT_NEAR(*platformClock.t, (10.0 / 60) / 0.360, 1e-9);
        clock.advance(0.2);
        EXPECT_DOUBLE_EQ(*platformClock.t, 1.0);
        // Opened again so that a timer is running when the driver is destroyed at the end of this
        // scope.
        platformClock.open(false);
    }
    clock.advance(0.1); // a timer left behind would call into the gone driver
}

} // namespace
} // namespace marlet
