/*
 * Presses an anchored button laid out away from the window's corner and compares the rectangle its
 * callback receives with the frame of its label.
 */
#include "settings/V4AnchoredButton.hpp"

#include "platform/ui/Node.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace marlet {
namespace {

using V4AnchoredButtonTest = testing::AppUiTest;

TEST_F(V4AnchoredButtonTest, APressHandsTheButtonsFrameInTheWindowSpace) {
    V4State v4;
    std::optional<ui::Rect> pressed;
    V4AnchoredButton button{&v4, [&](const ui::Rect& r) { pressed = r; }, ui::Text::verbatim("How we count"),
                            nullptr};
    // The spacers and the padding move the button off the origin, so a zero rectangle or one
    // measured in the button's own space fails. The named space goes on last, outside the padding,
    // so its origin is that of the whole content.
    auto host = show(ui::VStack({ui::Spacer(40), ui::HStack({ui::Spacer(70), button})})
                         .padding(10)
                         .coordinateSpace(V4AnchoredButton::windowSpace),
                     {{0, 0}, {400, 200}});
    click(*host, "How we count");
    ASSERT_TRUE(pressed);
    ui::Rect label = node(*host, "How we count").frame();
    EXPECT_EQ(pressed->origin.x, label.origin.x) << "not the zero rectangle";
    EXPECT_EQ(pressed->origin.y, label.origin.y);
    EXPECT_GT(pressed->origin.x, 70);
    EXPECT_EQ(pressed->size, label.size);
}

} // namespace
} // namespace marlet
