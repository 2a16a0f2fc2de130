#include "common/Log.hpp"
#include "input/tap/EventTaps.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FinishedFirstRun.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using ::testing::HasSubstr;

namespace {
class InputTapLaunchTest : public marlet::testing::ShellTest {};
} // namespace

TEST_F(InputTapLaunchTest, TheLaunchStartsTheTapsThatKeysPassThroughAndTerminationStopsThem) {
    marlet::testing::finishFirstRun();
    AppDelegate::shared().setArguments({"Marlet"});
    AppDelegate::shared().finishLaunching();
    auto& desktop = platform::Desktop::current();
    auto editor = platform::StandInApps::launchTextEditor(desktop.workspace());
    clock.advance(1.0);
    ASSERT_TRUE(EventTaps::shared().keyboardTap);

    desktop.inputEvents().typeKeys("typed");
    clock.runUntilIdle();
    EXPECT_EQ(editor->fieldValue(), "typed");
    EXPECT_EQ(LayoutSwitcher::shared().typedGen(), 5) << "each key was decided on the main thread";

    AppDelegate::shared().terminate();
    EXPECT_FALSE(EventTaps::shared().keyboardTap);
    std::string log = read(Log::filePath());
    for (std::string_view line :
         {"trigger keys: right ⌘: present, right ⌥: present, right ⇧: present\n",
          "input event taps: nobody but us\n", "event tap: permission granted, waiting 1.0 s to settle\n",
          "event tap installed · dictation: right ⌘ · commands: right ⌥ · polish: right ⇧ "
          "(polish OFF)\n",
          "event tap removed: event tap watchdog stopped\n"}) {
        EXPECT_THAT(log, HasSubstr(line));
    }
}
