/*
 * Checks the texts and keycaps shown for a shortcut, from the binding alone, without a key event.
 * Each table row pairs a key code or binding with the exact strings expected, so a change of
 * wording, symbol or modifier order shows up as a failed row. The label is the short form with
 * symbols and displayLabel the one with words, while a keycap is a small value compared as a
 * whole.
 */
#include "input/shortcuts/HotkeyDef.hpp"
#include "input/shortcuts/SettingsHotkeyKeycapPresentation.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using B = ShortcutBinding;
using Cap = SettingsHotkeyKeycapPresentation;

namespace {

class KeycapLabelsTest : public marlet::testing::TempHomeTest {};

} // namespace

TEST_F(KeycapLabelsTest, EveryModifierKeyAndNoShortcut) {
    struct Row {
        std::int64_t keyCode;
        Cap keycap;
        const char* label;
        const char* displayLabel;
    };
    const Row rows[] = {
        {54, {"command", "⌘", true}, "правый ⌘", "правый Command"},
        {55, {"command", "⌘", false}, "левый ⌘", "левый Command"},
        {56, {"shift", "⇧", false}, "левый ⇧", "левый Shift"},
        {58, {"option", "⌥", false}, "левый ⌥", "левый Option"},
        {59, {"control", "⌃", false}, "левый ⌃", "левый Control"},
        {60, {"shift", "⇧", true}, "правый ⇧", "правый Shift"},
        {61, {"option", "⌥", true}, "правый ⌥", "правый Option"},
        {62, {"control", "⌃", true}, "правый ⌃", "правый Control"},
        {63, {"fn", "🌐", false}, "Fn (🌐)", "Fn (🌐)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyCode);
        auto binding = B::modifierOnly(row.keyCode);
        EXPECT_EQ(B::keycap(binding), row.keycap);
        EXPECT_EQ(Cap::forModifierKeyCode(row.keyCode), row.keycap);
        EXPECT_EQ(B::label(binding), row.label);
        EXPECT_EQ(B::displayLabel(binding), row.displayLabel);
    }
    // The third keycap member is true here and for key shortcuts as well as for right-hand
    // modifiers, so true alone does not mean a right-hand key.
    EXPECT_EQ(B::keycap(std::nullopt), (Cap{"off", "—", true}));
    EXPECT_EQ(Cap::forModifierKeyCode(57), Cap::off());
    EXPECT_EQ(B::label(std::nullopt), "без клавиши");
    EXPECT_EQ(B::displayLabel(std::nullopt), "без клавиши");
}

TEST_F(KeycapLabelsTest, KeyShortcuts) {
    struct Row {
        B binding;
        const char* label;
        const char* displayLabel;
    };
    // The Fn flag is left out for a function key or an arrow, so key 96 with Fn reads F5, but it
    // is kept for a letter, so key 2 gives ⌃🌐 D. Key 93 has neither a fixed name nor a captured
    // label here and falls back to its number.
    const Row rows[] = {
        {key(2, control | option, "d"), "⌃⌥ D", "Option + Control + D"},
        {key(49, command | shift), "⇧⌘ Space", "Command + Shift + Space"},
        {key(96, fn), "F5", "F5"},
        {key(96, command), "⌘ F5", "Command + F5"},
        {key(123, control | fn), "⌃ ←", "Control + ←"},
        {key(2, control | fn), "⌃🌐 D", "Control + Fn + D"},
        {key(93, control), "⌃ #93", "Control + #93"},
        {key(2, control | option, "в"), "⌃⌥ В", "Option + Control + В"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(B::label(row.binding), row.label);
        EXPECT_EQ(B::displayLabel(row.binding), row.displayLabel);
        EXPECT_EQ(B::keycap(row.binding), (Cap{"", row.label, true}));
    }
}

TEST_F(KeycapLabelsTest, ALoneModifierStoredWithOtherFlags) {
    // The flags name two modifiers while the key code names one: both labels follow the flags and
    // give no side, whereas the keycap follows the code 55 and shows the left Command alone.
    const B odd = B::make(55, command | shift, B::Kind::modifierOnly, std::nullopt);
    EXPECT_EQ(B::displayLabel(odd), "Command + Shift");
    EXPECT_EQ(B::label(odd), "⇧⌘");
    EXPECT_EQ(B::keycap(odd), (Cap{"command", "⌘", false}));
}

TEST_F(KeycapLabelsTest, PresetsNameTheirKeys) {
    std::vector<std::string> names;
    for (const HotkeyDef& preset : HotkeyDef::presets()) {
        names.push_back(preset.displayName());
        ASSERT_TRUE(preset.binding);
        EXPECT_EQ(B::modifierOnly(preset.binding->keyCode), preset.binding);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"правый ⌘", "правый ⌥", "правый ⇧", "левый ⌘", "Fn (🌐)"}));
    // With the second member empty, the name takes the English form that logDescription gives a
    // lone modifier, not the Russian one of the presets.
    EXPECT_EQ((HotkeyDef{B::modifierOnly(61), std::nullopt}.displayName()), "right ⌥");
}
