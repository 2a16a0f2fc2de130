/*
 * Checks when a flyout panel's window takes the keyboard and where its Escape key goes. Each test
 * starts from a new panel, sets whether it accepts the keyboard, orders its window front and runs
 * the clock until idle before it looks at the key state or types.
 */
#include "quick/QuickFlyoutPanel.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

class QuickFlyoutPanelTest : public testing::AppTest {
protected:
    QuickFlyoutPanel panel{platform::ui::Text::verbatim("Flyout")};
    // Refers into panel, so panel has to stay declared above it: members are initialised in the
    // order of declaration.
    platform::Window& window = panel.window();
};

TEST_F(QuickFlyoutPanelTest, ItTakesTheKeyboardOnlyWhenAskedAndIsNeverMain) {
    EXPECT_TRUE(window.isPanel());
    EXPECT_EQ(window.level(), 25);
    EXPECT_EQ(window.collectionBehavior(), 274U);
    EXPECT_EQ(window.frame(), (platform::Rect{{0, 0}, QuickFlyoutPanel::initialSize}));
    EXPECT_TRUE(panel.hosting().style().acceptsFirstMouse);
    EXPECT_FALSE(panel.acceptsKeyboard());
    window.makeKeyAndOrderFront();
    clock.runUntilIdle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isKey());

    panel.setAcceptsKeyboard(true);
    window.makeKeyAndOrderFront();
    clock.runUntilIdle();
    EXPECT_TRUE(window.isKey());
    EXPECT_FALSE(window.isMain());
    EXPECT_FALSE(window.canBecomeMain());
}

TEST_F(QuickFlyoutPanelTest, EscapeGoesToItsOwnerOrNowhere) {
    panel.setAcceptsKeyboard(true);
    window.makeKeyAndOrderFront();
    clock.runUntilIdle();
    ASSERT_TRUE(window.isKey());
    // Pressed before onEscape is set, which covers an Escape that nobody is there to receive.
    tapKey(platform::KeyCode::escape);
    int escapes = 0;
    panel.onEscape = [&] { ++escapes; };
    tapKey(platform::KeyCode::escape);
    EXPECT_EQ(escapes, 1);
    tapKey(platform::KeyCode::a);
    EXPECT_EQ(escapes, 1);
}

} // namespace
} // namespace marlet
