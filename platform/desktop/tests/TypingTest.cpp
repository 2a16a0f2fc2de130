#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/DesktopTest.hpp"

namespace marlet::platform {
namespace {

using TypingTest = testing::DesktopTest;

TEST_F(TypingTest, PhysicalKeysTypeWithTheSelectedSource) {
    auto editor = launchTextEditor();
    typeKeys("ghbdtn ");
    ASSERT_EQ(desktop.inputSources().select(InputSources::russianID), InputSources::noError);
    clock.runUntilIdle();
    typeKeys("ghbdtn");
    EXPECT_EQ(editor->fieldValue(), "ghbdtn привет");
}

} // namespace
} // namespace marlet::platform
