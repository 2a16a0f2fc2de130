/*
 * Drives the controller's keep-awake switches and its update switches, then compares what three
 * places say: the observable PrefsState, the owners behind it (StayAwake, UpdateCheck, the stored
 * defaults) and the log. Both fixtures call reloadState() in their constructor, so a test starts
 * with the model read from those owners. Time moves only with the manual clock: runUntilIdle()
 * lets work that is already due finish, and advance() crosses a delay or moves "now" under a
 * deadline. Where a test checks right after a call without touching the clock, the effect has to
 * come within the call itself.
 */
#include "models/UpdateChannel.hpp"
#include "models/UpdateCheck.hpp"
#include "platform/desktop/Power.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "stayawake/StayAwake.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using Type = platform::Power::AssertionType;

// Keep-awake by idle-sleep prevention on a laptop with its lid open, running on its battery.
class PrefsWindowStayAwakeTest : public testing::PrefsWindowTest {
protected:
    // The lid and the charge are put in place before reloadState(), so the model is read against
    // them. 80% is far above the 20% floor, so switching on succeeds unless a test lowers the
    // charge.
    PrefsWindowStayAwakeTest() {
        desktop.power().setRootDomainFlag(platform::Power::clamshellState, false);
        battery(80);
        controller->reloadState();
    }
    void battery(int percent) {
        desktop.power().setSources({platform::Power::SourceDescription::battery(percent, false)});
    }
    PrefsState& model() { return controller->state(); }
    PrefsWindow& ctl() { return *controller; }
    // Asks the desktop's power for the assertions held now, so it tells what the system was really
    // asked for, independent of what the model shows.
    bool holds(Type type) const {
        return std::ranges::any_of(desktop.power().assertions(),
                                   [type](const auto& a) { return a.type == type; });
    }
    // This toggles, so call it only while keep-awake is off. Arming ends in the clock's queue,
    // hence the run before the check. The ASSERT_TRUE leaves only this helper: the calling test
    // goes on after a failure.
    void switchOn() {
        ctl().toggleStayAwake();
        clock.runUntilIdle();
        ASSERT_TRUE(StayAwake::isHolding());
    }
    std::vector<std::string> stayAwakeLines() { return logLinesStarting("stay-awake: "); }
};

TEST_F(PrefsWindowStayAwakeTest, ArmingAtTheFloorSwitchesBackOffWithTheBatteryLine) {
    // No floor is set here, so the 20% in force applies: 15 is under it and arming is refused.
    battery(15);
    ctl().toggleStayAwake();
    clock.runUntilIdle();
    EXPECT_FALSE(model().stayAwakeOn.get());
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
    // The refusal is about the charge alone, so the switch goes off but stays usable for another
    // try.
    EXPECT_TRUE(model().stayAwakeUsable.get());
    EXPECT_EQ(model().stayAwakeError.get().resolved(),
              "The charge of 15% has already reached the chosen floor of 20% — I left sleep alone.");
    // The attempt is logged although it ends switched off.
    EXPECT_THAT(logLines(), ::testing::Contains("stay-awake: checkbox on"));
}

TEST_F(PrefsWindowStayAwakeTest, SwitchingOffRefreshesNowAndSixSecondsLater) {
    switchOn();
    EXPECT_EQ(model().stayAwakeError.get().resolved(), "");
    EXPECT_GT(model().stayAwakeUntil.get(), 0);
    ctl().toggleStayAwake();
    // The clock has not run since the toggle: switching off releases the hold within the call.
    EXPECT_FALSE(model().stayAwakeOn.get());
    EXPECT_FALSE(StayAwake::isHolding());
    // The status is refreshed again once the delay passed: an outside change shows only then.
    StayAwake::setMenuButtonEnabled(!model().stayAwakeMenuButton.get());
    const bool shown = model().stayAwakeMenuButton.get();
    // 5.9 s is just short of the six-second refresh and the 0.2 s after it reach 6.1 s, so the two
    // checks stand on either side of it.
    clock.advance(5.9);
    EXPECT_EQ(model().stayAwakeMenuButton.get(), shown);
    clock.advance(0.2);
    EXPECT_NE(model().stayAwakeMenuButton.get(), shown);
}

TEST_F(PrefsWindowStayAwakeTest, ADurationOrFloorChangeReArmsOnlyWhileActive) {
    // Zero hours means no deadline at all, which the log words as "unlimited".
    ctl().setStayAwakeHours(0);
    EXPECT_EQ(stayAwakeLines().back(), "stay-awake: duration unlimited");
    EXPECT_EQ(model().stayAwakeHours.get(), 0);
    EXPECT_FALSE(StayAwake::isHolding()) << "not armed by a change while off";

    // Set while off, so the four hours are only kept; switchOn() below arms with them.
    ctl().setStayAwakeHours(4);
    switchOn();
    const double until = StayAwake::until();
    clock.advance(60);
    ctl().setStayAwakeHours(1);
    clock.runUntilIdle();
    EXPECT_THAT(stayAwakeLines(), ::testing::Contains("stay-awake: duration 1 h"));
    EXPECT_TRUE(StayAwake::isHolding());
    // Armed at T for 4 h, the old deadline is T + 14400. Re-armed at T + 60 for 1 h, the new one
    // is T + 3660, which is the old one + 60 - 10800.
    EXPECT_NEAR(StayAwake::until(), until + 60 - 3 * 3600, 1) << "the new deadline runs from now";
    EXPECT_EQ(model().stayAwakeUntil.get(), StayAwake::until());

    ctl().setStayAwakeBatteryFloor(0);
    clock.runUntilIdle();
    EXPECT_THAT(logLines(), ::testing::Contains("stay-awake: battery floor 0%"));
    EXPECT_EQ(model().stayAwakeFloor.get(), 0);
}

TEST_F(PrefsWindowStayAwakeTest, TheDisplayFollowsAtOnceWithoutReArming) {
    // Set before switching on, so the arming itself takes the display assertion too.
    StayAwake::setKeepDisplay(true);
    switchOn();
    ASSERT_TRUE(holds(Type::preventUserIdleDisplaySleep));
    const double until = StayAwake::until();
    clock.advance(30);
    ctl().setStayAwakeKeepDisplay(false);
    EXPECT_FALSE(holds(Type::preventUserIdleDisplaySleep));
    EXPECT_TRUE(holds(Type::preventUserIdleSystemSleep));
    // Exact equality matters: 30 s have passed, so arming anew would have moved the deadline by
    // 30.
    EXPECT_EQ(StayAwake::until(), until) << "the deadline stays as armed";
    EXPECT_FALSE(model().stayAwakeKeepDisplay.get());
    EXPECT_EQ(stayAwakeLines().back(), "stay-awake: display may sleep");
    ctl().setStayAwakeKeepDisplay(true);
    EXPECT_TRUE(holds(Type::preventUserIdleDisplaySleep));
}

TEST_F(PrefsWindowStayAwakeTest, TheMenuButtonTwiceReturnsWithTheQuickPanelFollowing) {
    const bool first = StayAwake::menuButtonEnabled();
    ctl().toggleStayAwakeMenuButton();
    EXPECT_EQ(model().stayAwakeMenuButton.get(), !first);
    ctl().toggleStayAwakeMenuButton();
    EXPECT_EQ(StayAwake::menuButtonEnabled(), first);
    EXPECT_EQ(model().stayAwakeMenuButton.get(), first);
    // One refresh for each of the two toggles, also for the one that restores the first value.
    EXPECT_EQ(quickPanelRefreshes, 2);
}

class PrefsWindowUpdatesTest : public testing::PrefsWindowTest {
protected:
    PrefsWindowUpdatesTest() { controller->reloadState(); }
    PrefsState& model() { return controller->state(); }
};

TEST_F(PrefsWindowUpdatesTest, TheSwitchesGovernTheUpdatersSchedule) {
    const bool automatic = UpdateCheck::automatic();
    controller->toggleUpdateCheckAutomatic();
    EXPECT_EQ(UpdateCheck::automatic(), !automatic);
    controller->toggleUpdateCheckAutomatic();
    EXPECT_EQ(model().updateCheckAutomatic.get(), automatic);
    // Two toggles bring back the starting value, so the last line names that value, whichever it
    // was.
    EXPECT_EQ(logLines().back(), std::string("update check: automatic ") + (automatic ? "on" : "off") +
                                     " (by the person in Settings)");
    controller->toggleUpdateChannel();
    controller->toggleUpdateChannel();
    EXPECT_FALSE(model().updateBeta.get());
    // Coming back to the stable channel is stored as a value of its own.
    EXPECT_EQ(platform::Defaults::standard().string(UpdateChannels::key), "stable");
    EXPECT_EQ(logLines().back(), "updater: channel stable (by the person in Settings)");
    // Two toggles of the automatic check and two of the channel: each has the updater's schedule
    // set again.
    EXPECT_EQ(updaterSchedules, 4);
}

TEST_F(PrefsWindowUpdatesTest, CheckingNowGoesToTheUpdaterElseTheOwnCheckTellsItsEnd) {
    updaterRunning = true;
    // An old text is put in so that its clearing shows when the updater takes the check over.
    model().updateStatus.set(InterfaceText::verbatim("old"));
    controller->checkForUpdates();
    EXPECT_EQ(updaterChecks, 1);
    EXPECT_EQ(model().updateStatus.get(), std::nullopt);
    EXPECT_TRUE(versionChecks.empty());

    updaterRunning = false;
    controller->checkForUpdates();
    EXPECT_EQ(model().updateStatus.get().value_or(InterfaceText()).resolved(), "Checking…");
    ASSERT_EQ(versionChecks.size(), 1u);
    // versionChecks keeps the callbacks of the own checks. Calling one plays the end of that
    // check: true for an answer received, false for a failure.
    versionChecks[0](true);
    EXPECT_EQ(model().updateStatus.get().value_or(InterfaceText()).resolved(), "You have the latest version");

    // A made-up version: after the failed check the model must again show what UpdateCheck holds,
    // not this leftover.
    model().updateVersion.set("9.1");
    controller->checkForUpdates();
    versionChecks[1](false);
    EXPECT_EQ(model().updateStatus.get().value_or(InterfaceText()).resolved(),
              "Could not check. Try again later.");
    EXPECT_EQ(model().updateVersion.get(), UpdateCheck::availableVersion());
}

} // namespace
} // namespace marlet
