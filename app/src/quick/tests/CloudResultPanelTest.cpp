#include "quick/CloudResultPanel.hpp"

#include "platform/desktop/Event.hpp"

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

TEST(CloudResultPanelKeys, CommandShortcutsBecomeEditCommands) {
    struct Case {
        std::string characters;
        std::uint64_t modifiers;
        std::optional<std::string_view> selector;
    };
    const Case cases[] = {
        {"c", flags::command, "copy:"},
        {"C", flags::command, "copy:"},
        {"x", flags::command, "cut:"},
        {"v", flags::command, "paste:"},
        {"a", flags::command, "selectAll:"},
        {"z", flags::command, "undo:"},
        {"z", flags::command | flags::shift, "redo:"},
        {"Z", flags::command | flags::shift, "redo:"},
        {"c", flags::command | flags::option, std::nullopt},
        {"c", flags::command | flags::shift, std::nullopt},
        {"c", 0, std::nullopt},
        {"v", flags::control, std::nullopt},
        {"q", flags::command, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloudResultPanel::editSelector(c.characters, c.modifiers), c.selector)
            << c.characters << " " << c.modifiers;
    }
}

} // namespace
} // namespace marlet
