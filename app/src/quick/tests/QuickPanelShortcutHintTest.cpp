#include "clipboard/ClipboardManager.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickPanelState.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

// Two runs of the app in one home: the hint hidden in the first stays hidden in the second.
class QuickPanelShortcutHintTest : public testing::AppRunsTest {};

TEST_F(QuickPanelShortcutHintTest, ADismissedHintStaysDismissed) {
    relaunch(platform::Date{800000000.0});
    {
        ClipboardManager clipboard;
        QuickPanelState state(clipboard);
        state.refresh();
        EXPECT_TRUE(*state.shortcutHintVisible);
        state.dismissShortcutHint();
        EXPECT_FALSE(*state.shortcutHintVisible);
        state.refresh();
        EXPECT_FALSE(*state.shortcutHintVisible);
    }
    relaunch(platform::Date{800000100.0});
    ClipboardManager clipboard;
    QuickPanelState state(clipboard);
    EXPECT_TRUE(*state.shortcutHintVisible) << "until the first refresh";
    state.refresh();
    EXPECT_FALSE(*state.shortcutHintVisible);
    EXPECT_EQ(platform::Defaults::standard().boolValue(QuickPanelState::shortcutHintDismissedKey), true);
}

} // namespace
} // namespace marlet
