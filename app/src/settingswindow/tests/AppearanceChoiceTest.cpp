/*
 * Checks that choosing an appearance reaches windows that are already open, and that choosing an
 * orb design reaches the installed presence hooks. Both choices go through static select calls
 * that act on process-wide state and write a log line. The tests read the outcome back from a
 * label's environment, a counter in a hook and the log.
 */
#include "settingswindow/AppearanceChoice.hpp"

#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Text.hpp"
#include "presence/PresenceStyle.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

class AppearanceChoiceTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    static ui::ColorScheme schemeOf(ui::HostingWindow& host) {
        return host.find("label")->environment().colorScheme;
    }
};

TEST_F(AppearanceChoiceTest, AForcedAppearanceTurnsEveryOpenWindowAtOnceAndSystemFollowsMacOS) {
    // The system scheme is dark, the opposite of the light chosen below, so each step shows as a
    // change: dark, light, dark again.
    ui::Hosting::current().setSystemColorScheme(ui::ColorScheme::dark);
    auto first =
        ui::HostingWindow::make({}, ui::View(ui::Text::verbatim("Marlet")).accessibilityIdentifier("label"));
    auto second =
        ui::HostingWindow::make({}, ui::View(ui::Text::verbatim("Marlet")).accessibilityIdentifier("label"));
    ASSERT_EQ(schemeOf(*first), ui::ColorScheme::dark);
    Appearance::select(AppAppearance::light);
    EXPECT_EQ(schemeOf(*first), ui::ColorScheme::light);
    EXPECT_EQ(schemeOf(*second), ui::ColorScheme::light);
    EXPECT_EQ(logLines().back(), "appearance: light");
    Appearance::select(AppAppearance::system);
    EXPECT_EQ(schemeOf(*first), ui::ColorScheme::dark);
}

TEST_F(AppearanceChoiceTest, TheSameOrbDesignWrittenTwiceLogsAndReappliesThePresenceTwice) {
    int applied = 0;
    PresenceStyles::setHooks({.installStatusItem = [] {},
                              .removeStatusItem = [] {},
                              .installHoverZones = [&](PresenceStyle) { ++applied; },
                              .removeHoverZones = [] {}});
    OrbStyle::select(AppOrbStyle::water);
    OrbStyle::select(AppOrbStyle::water);
    // The counter goes 0, 1, 2: the second, equal choice must not be dropped as already in force.
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(logCount("Marlet design: water"), 2);
    EXPECT_EQ(OrbStyle::current(), AppOrbStyle::water);
}

} // namespace
} // namespace marlet
