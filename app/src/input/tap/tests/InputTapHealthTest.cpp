#include "accessibility/PrivacyPermission.hpp"
#include "input/tap/EventTaps.hpp"
#include "input/tap/tests/InputTapTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace platform;

namespace {

class InputTapHealthTest : public marlet::testing::InputTapTest {
protected:
    bool hasKeyboardTap() { return EventTaps::shared().keyboardTap != nullptr; }
    bool hasClickTap() { return EventTaps::shared().clickTap != nullptr; }

    // Advances in health-check steps until `done`, at most `seconds`; the time it took.
    double secondsUntil(const std::function<bool()>& done, double seconds) {
        const double start = clock.uptime();
        while (!done() && clock.uptime() - start < seconds) {
            clock.advance(0.5);
        }
        return clock.uptime() - start;
    }
};

} // namespace

TEST_F(InputTapHealthTest, ARevokedPermissionRemovesTheTapAndItComesBackOneSecondAfterTheGrant) {
    desktop.permissions().setAccessibilityTrusted(false);
    clock.advance(0.5);
    EXPECT_FALSE(hasKeyboardTap());
    EXPECT_EQ(logCount("event tap removed: Accessibility permission revoked"), 1);

    desktop.permissions().setAccessibilityTrusted(true);
    clock.advance(0.5);
    EXPECT_FALSE(hasKeyboardTap());
    clock.advance(0.5);
    EXPECT_FALSE(hasKeyboardTap()) << "still settling";
    clock.advance(0.5);
    EXPECT_TRUE(hasKeyboardTap()) << "1 s after the first check that saw the grant";
    EXPECT_EQ(logCount("event tap: permission granted, waiting 1.0 s to settle"), 2)
        << "once at the start and once after the grant";
}

TEST_F(InputTapHealthTest, SystemSettingsInFrontRemovesTheTapUntilItLeaves) {
    auto editor = launchTextEditor();
    launch("com.apple.systempreferences", "System Settings");
    clock.advance(0.5);
    EXPECT_FALSE(hasKeyboardTap());
    EXPECT_EQ(logCount("event tap removed: System Settings is open"), 1);
    desktop.workspace().activate(editor->pid());
    EXPECT_GE(secondsUntil([&] { return hasKeyboardTap(); }, 5), 1.0);
    EXPECT_TRUE(hasKeyboardTap());
    typeKeys("back");
    EXPECT_EQ(editor->fieldValue(), "back");
}

TEST_F(InputTapHealthTest, OffTheConsoleTheTapStandsDownUntilTheSessionComesBack) {
    desktop.workspace().setSessionOnConsole(false);
    clock.runUntilIdle();
    EXPECT_FALSE(hasKeyboardTap()) << "the session notification runs the check at once";
    const std::string offConsole = "the login session left the console (user switch)";
    EXPECT_EQ(logCount("input tap: no tap - " + offConsole), 1);
    EXPECT_EQ(logCount("event tap removed: " + offConsole), 1);
    clock.advance(2);
    EXPECT_EQ(logCount("input tap: no tap - " + offConsole), 1) << "a repeated verdict is not logged again";

    desktop.workspace().setSessionOnConsole(true);
    clock.runUntilIdle();
    EXPECT_EQ(logCount("input tap: session on console, executable intact - tap allowed"), 1);
    EXPECT_GE(secondsUntil([&] { return hasKeyboardTap(); }, 5), 1.0);
}

TEST_F(InputTapHealthTest, RefusedInstallsBackOffUpToThirtySeconds) {
    removeEventTapsForPermissionChange();
    EXPECT_EQ(logCount("event tap removed: permission change or setup screen"), 1);
    desktop.inputEvents().refuseTaps(TapOptions::active, 6);
    const std::string refused = "input tap: creation refused; retry will back off";
    std::vector<double> gaps;
    double last = clock.uptime();
    secondsUntil(
        [&] {
            if (logCount(refused) > static_cast<long>(gaps.size())) {
                gaps.push_back(clock.uptime() - last);
                last = clock.uptime();
            }
            return hasKeyboardTap();
        },
        200);
    EXPECT_EQ(gaps, (std::vector<double>{1.5, 2, 4, 8, 16, 30})) << "the first attempt once settled";
    EXPECT_EQ(clock.uptime() - last, 30);
    EXPECT_TRUE(hasKeyboardTap());
}

TEST_F(InputTapHealthTest, OpeningTheAccessibilityPaneRemovesTheTapsSoTheyAreRebuiltAfterTheChange) {
    EXPECT_TRUE(PrivacyPermission(PrivacyPermission::microphone).openSettings());
    EXPECT_TRUE(hasKeyboardTap()) << "another pane leaves the taps";
    EXPECT_TRUE(PrivacyPermission(PrivacyPermission::accessibility).openSettings());
    EXPECT_FALSE(hasKeyboardTap());
    EXPECT_FALSE(hasClickTap());
    EXPECT_EQ(logCount("event tap removed: permission change or setup screen"), 1);
    clock.advance(1.5);
    EXPECT_FALSE(hasKeyboardTap()) << "System Settings opened on the pane and is in front";
    launch("com.example.editor", "Editor");
    clock.advance(1.5);
    EXPECT_TRUE(hasKeyboardTap());
}

TEST_F(InputTapHealthTest, ARefusedClickTapIsAskedAgainEveryFiveSecondsAndLoggedOnce) {
    removeEventTapsForPermissionChange();
    desktop.inputEvents().refuseTaps(TapOptions::listenOnly, 3);
    clock.advance(1.5);
    EXPECT_TRUE(hasKeyboardTap());
    EXPECT_FALSE(hasClickTap());
    EXPECT_EQ(observedPhysicalInputEpoch(), std::nullopt) << "clicks go unobserved";
    const double refusedAt = clock.uptime();
    secondsUntil([&] { return hasClickTap(); }, 20);
    EXPECT_EQ(clock.uptime() - refusedAt, 10.5) << "asked again at the next check, then 5 s apart";
    EXPECT_EQ(
        logCount(
            "input tap: the listen-only click tap was refused; clicks go unobserved, asked again on each "
            "check"),
        1);
    EXPECT_EQ(logCount("input tap: the listen-only click tap is installed on a later check"), 1);
}

TEST_F(InputTapHealthTest, StoppingRemovesTheTapsAndNothingComesBack) {
    stopInputTap();
    EXPECT_EQ(logCount("event tap removed: event tap watchdog stopped"), 1);
    clock.advance(2);
    EXPECT_FALSE(hasKeyboardTap());
    EXPECT_FALSE(hasClickTap());
    auto editor = launchTextEditor();
    typeKeys("x");
    EXPECT_EQ(editor->fieldValue(), "x");
}
