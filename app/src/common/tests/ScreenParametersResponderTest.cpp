/*
 * Checks when a change notification from the desktop leads to a rebuild: at once if the captured
 * geometry differs from the last one, otherwise once after a quiet period. Notifications travel
 * from the desktop's screens through the observer to the responder, whose callbacks count rebuilds
 * and record skipped notifications. Time moves only through clock.advance, so the tests can stop
 * just short of a deadline and then step onto it.
 */
#include "common/ScreenParametersResponder.hpp"

#include "tests/support/DesktopTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

// A responder as the presence views set it up: the manual clock's uptime, the main queue, a settle
// of 1 s and a minimum gap of 10 s, fed from the stand-in desktop's notification.
class ScreenParametersResponderTest : public marlet::testing::DesktopTest {
protected:
    ScreenParametersResponderTest() {
        // The geometry captured here is the baseline, so a first notification without any change
        // to the screens already counts as unchanged.
        responder = ScreenParametersResponder::make(
            ScreenGeometrySignature::capture(), [this] { return clock.uptime(); },
            ScreenParametersResponder::mainQueueSchedule(), [this] { ++rebuilds; },
            [this](int skipped) { reports.push_back(skipped); }, 1.0, 10.0);
        // The callback uses the responder without a check, so the observation has to end before
        // the responder is released.
        observer = platform::NotificationCenter::defaultCenter().observe(
            std::string(platform::Screens::didChangeScreenParameters), [this](const platform::Notification&) {
                responder->receive(ScreenGeometrySignature::capture());
            });
    }

    platform::Screens& screens = desktop.screens();
    std::shared_ptr<ScreenParametersResponder> responder;
    platform::NotificationCenter::Token observer;
    int rebuilds = 0;
    std::vector<int> reports;
};

// The posts fall at 0, 0.2, 0.4, 0.6 and 0.8 s, and the loop leaves the clock at 1.0. Each post
// restarts the 1 s settle, so the rebuild is due at 1.8: nothing at 1.79, one rebuild a hundredth
// later, reporting all 5 skipped notifications.
TEST_F(ScreenParametersResponderTest, ABurstOfUnchangedNotificationsEndsInOneRebuildAfterItSettles) {
    for (int i = 0; i < 5; ++i) {
        screens.postParametersChanged();
        clock.advance(0.2);
    }
    EXPECT_EQ(rebuilds, 0) << "nothing changed, so nothing is rebuilt at once";
    clock.advance(0.79);
    EXPECT_EQ(rebuilds, 0);
    clock.advance(0.01);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(reports, std::vector<int>{5});
    EXPECT_EQ(responder->trailingRebuilds, 1);
    clock.advance(30);
    EXPECT_EQ(rebuilds, 1);
}

// The first trailing rebuild comes at 1 s and the second post at 4 s. Settling alone would allow a
// rebuild at 5 s, but the gap moves it to 1 + 10 = 11 s, so 10.99 s still shows one.
TEST_F(ScreenParametersResponderTest, TrailingRebuildsKeepTheirMinimumGap) {
    screens.postParametersChanged();
    clock.advance(1);
    ASSERT_EQ(rebuilds, 1);
    clock.advance(3);
    screens.postParametersChanged();
    clock.advance(6.99);
    EXPECT_EQ(rebuilds, 1) << "not 1 s later: 10 s after the previous trailing rebuild";
    clock.advance(0.01);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(reports, (std::vector<int>{1, 1}));
}

TEST_F(ScreenParametersResponderTest, ARealChangeRebuildsAtOnceAndCancelsThePendingRebuild) {
    screens.postParametersChanged();
    clock.advance(0.5);
    // This is a copy of the list; the desktop changes only when it is handed back through
    // setScreens.
    auto moved = screens.screens();
    moved[0].visibleFrame.size.height -= 70; // the Dock moved
    screens.setScreens(moved);
    EXPECT_EQ(rebuilds, 1);
    clock.advance(20);
    EXPECT_EQ(rebuilds, 1) << "the pending trailing rebuild found a newer notification";
    // Only trailing rebuilds report skipped notifications, so an immediate one leaves the list
    // empty.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ScreenParametersResponderTest, EveryGeometryDifferenceCountsAsAChange) {
    const platform::Screen builtIn = platform::Screens::builtInDisplay();
    platform::Screen external = builtIn;
    external.displayID = 7;
    external.localizedName = "Studio Display";
    external.auxiliaryTopLeftArea.reset();
    external.auxiliaryTopRightArea.reset();
    external.frame.origin.x = builtIn.frame.size.width;
    screens.setScreens({builtIn, external});
    // Adding the second screen is itself a change and gives the first rebuild.
    ASSERT_EQ(rebuilds, 1);

    struct Change {
        const char* name;
        std::function<void(std::vector<platform::Screen>&)> apply;
    };
    const Change changes[] = {
        {"order", [](auto& list) { std::swap(list[0], list[1]); }},
        {"name", [](auto& list) { list[1].localizedName = "Renamed"; }},
        {"scale", [](auto& list) { list[1].backingScaleFactor = 1; }},
        {"notch appears",
         [](auto& list) {
             list[1].auxiliaryTopLeftArea = platform::Rect{{0, 0}, {10, 10}};
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Each change starts from the list the one before it left, so after the swap index 1 holds
        // the screen that used to be first.
        auto list = screens.screens();
        const int before = rebuilds;
        change.apply(list);
        screens.setScreens(list);
        // The clock stands still during the loop, so the added rebuild can only be an immediate
        // one.
        EXPECT_EQ(rebuilds, before + 1);
    }
}

TEST_F(ScreenParametersResponderTest, ARebuildScheduledForAResponderThatIsGoneDoesNothing) {
    screens.postParametersChanged();
    // The observer goes first because its callback uses the responder. The scheduled work must not
    // keep the responder alive either: if it did, the rebuild would still run when the clock
    // passes the 1 s settle.
    observer = {};
    responder.reset();
    clock.advance(2);
    EXPECT_EQ(rebuilds, 0);
}

} // namespace
