/*
 * Drives the refresher with a simulated clock and a counter in place of a real measurement. The
 * tests set the loading flag and the error by hand, move the clock, and then read the counter and
 * the spinner's state.
 */
#include "settingswindow/models/V4ModelManagerRefresh.hpp"

#include "platform/runtime/Clock.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class V4ModelManagerRefreshTest : public testing::AppTest {
protected:
    PrefsState st{platform::Clock::active().now()};
    int refreshes = 0;
    // Declared after st and refreshes because it refers to both: members are destroyed in reverse
    // order, so it goes first.
    V4ModelManagerRefresh refresh{st, [this] { ++refreshes; }};

    // A measurement that starts now and runs `seconds`; whether the spinner showed meanwhile.
    bool spinnerDuring(double seconds) {
        st.modelStorageLoading.set(true);
        bool shown = false;
        // 0.9 s is 18 steps of 0.05 s; the 1e-9 keeps a sum that lands just short of 0.9 from
        // adding a nineteenth.
        for (double at = 0; at < seconds - 1e-9; at += 0.05) {
            clock.advance(0.05);
            shown |= refresh.activity->isVisible.get();
        }
        st.modelStorageLoading.set(false);
        clock.runUntilIdle();
        return shown;
    }
};

TEST_F(V4ModelManagerRefreshTest, OnlyAMeasurementLongerThanASecondShowsTheSpinner) {
    refresh.appeared();
    EXPECT_FALSE(spinnerDuring(0.9));
    EXPECT_TRUE(spinnerDuring(1.2));
    EXPECT_FALSE(refresh.activity->isVisible.get()) << "hidden as soon as the measurement ends";

    st.modelStorageError.set(InterfaceText::verbatim("Could not delete the model."));
    EXPECT_FALSE(spinnerDuring(1.2)) << "an error keeps the spinner hidden";
}

TEST_F(V4ModelManagerRefreshTest, TheListIsMeasuredOnAppearingAndEveryThreeSecondsWhileShown) {
    refresh.appeared();
    EXPECT_EQ(refreshes, 1);
    clock.advance(2.9);
    EXPECT_EQ(refreshes, 1);
    clock.advance(0.1);
    EXPECT_EQ(refreshes, 2);
    // From 3 s to 9 s after appearing there are two more ticks, at 6 and 9, which makes 4.
    clock.advance(6);
    EXPECT_EQ(refreshes, 4);

    st.modelStorageLoading.set(true);
    refresh.disappeared();
    // Long enough for three more ticks if the timer still ran.
    clock.advance(9);
    EXPECT_EQ(refreshes, 4);
    EXPECT_FALSE(refresh.activity->isActive());
}

TEST_F(V4ModelManagerRefreshTest, AMeasurementRunningWhenTheSheetAppearsStartsTheSpinner) {
    st.modelStorageLoading.set(true);
    refresh.appeared();
    clock.advance(1.1);
    EXPECT_TRUE(refresh.activity->isVisible.get());
}

} // namespace
} // namespace marlet
