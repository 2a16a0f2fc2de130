/*
 * Checks the two static lookups that turn a key code and modifier flags into something the result
 * panel acts on: a window key, or the selector of an edit command. Both are tables of cases where
 * an empty optional means that the panel leaves the key alone. The window keys need no fixture,
 * while the edit commands depend on the selected input source and so run on the test desktop.
 */
#include "quick/CloudResultPanel.hpp"

#include "platform/desktop/Event.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace flags = platform::EventFlags;

TEST(CloudResultPanelKeys, OnlyCommandReturnAndABareEscapeAreWindowKeys) {
    struct Case {
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        std::optional<CloudResultKey> key;
    };
    // Caps lock, the numeric pad flag and the fn flag do not count as modifiers here, but shift
    // and option do. So key 36 with command and caps lock is still primary, and with command and
    // shift it is nothing.
    const Case cases[] = {
        {36, flags::command, CloudResultKey::primary},
        {76, flags::command, CloudResultKey::primary},
        {36, flags::command | flags::numericPad | flags::alphaShift, CloudResultKey::primary},
        {36, 0, std::nullopt},
        {36, flags::command | flags::shift, std::nullopt},
        {36, flags::command | flags::option, std::nullopt},
        {53, 0, CloudResultKey::escape},
        {53, flags::secondaryFn, CloudResultKey::escape},
        {53, flags::shift, std::nullopt},
        {53, flags::command, std::nullopt},
        {48, flags::command, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloudResultPanel::key(c.keyCode, c.modifiers), c.key) << c.keyCode << " " << c.modifiers;
    }
}

using CloudResultPanelEditKeys = testing::AppTest;

// The edit commands answer the character the key types where the person types: on Russian the keys
// of the U.S. layout beside it, on Dvorak its own.
TEST_F(CloudResultPanelEditKeys, CommandShortcutsBecomeEditCommands) {
    using platform::InputSources;
    struct Case {
        std::string_view layout;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        std::optional<std::string_view> selector;
    };
    // Shift is accepted only where it changes the command, undo to redo; with copy it gives no
    // selector. Key 6 is undo on the U.S. and Russian layouts, but on Dvorak undo moves to key 44
    // and key 6 gives nothing.
    const Case cases[] = {
        {InputSources::usID, 8, flags::command, "copy:"},
        {InputSources::usID, 8, flags::command | flags::alphaShift, "copy:"},
        {InputSources::usID, 7, flags::command, "cut:"},
        {InputSources::usID, 9, flags::command, "paste:"},
        {InputSources::usID, 0, flags::command, "selectAll:"},
        {InputSources::usID, 6, flags::command, "undo:"},
        {InputSources::usID, 6, flags::command | flags::shift, "redo:"},
        {InputSources::usID, 8, flags::command | flags::option, std::nullopt},
        {InputSources::usID, 8, flags::command | flags::shift, std::nullopt},
        {InputSources::usID, 8, 0, std::nullopt},
        {InputSources::usID, 9, flags::control, std::nullopt},
        {InputSources::usID, 12, flags::command, std::nullopt},
        {InputSources::russianID, 6, flags::command, "undo:"},
        {InputSources::russianID, 9, flags::command, "paste:"},
        {InputSources::dvorakID, 44, flags::command, "undo:"},
        {InputSources::dvorakID, 6, flags::command, std::nullopt},
    };
    auto& sources = desktop.inputSources();
    for (const auto& c : cases) {
        // A layout is enabled before it is selected, and the clock runs so that work queued by the
        // switch is done before the lookup.
        ASSERT_EQ(sources.enable(c.layout), InputSources::noError);
        ASSERT_EQ(sources.select(c.layout), InputSources::noError);
        clock.runUntilIdle();
        EXPECT_EQ(CloudResultPanel::editSelector(c.keyCode, c.modifiers), c.selector)
            << c.layout << " " << c.keyCode << " " << c.modifiers;
        // Each case ends on the U.S. layout, so no case starts from the layout of the one before.
        ASSERT_EQ(sources.select(InputSources::usID), InputSources::noError);
        clock.runUntilIdle();
    }
}

} // namespace
} // namespace marlet
