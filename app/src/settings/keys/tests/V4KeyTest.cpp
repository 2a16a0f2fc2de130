/*
 * Checks how a stored shortcut turns into a key to draw, and the words that key gives for its
 * side, double press and name. One table of keys is read in English and then in Russian, and the
 * last test pins down which symbols have a word and which fields take part in equality.
 */
#include "settings/keys/V4Key.hpp"

#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::command;
using marlet::testing::control;
using marlet::testing::key;
using marlet::testing::lone;
using marlet::testing::option;

namespace {

class V4KeyTest : public marlet::testing::SettingsTextTest {};

// One key with its expected texts in both languages. The first field just names the row in a
// failure message.
struct Caption {
    const char* what;
    V4Key key;
    const char* qualifier;
    const char* label;
    const char* russianQualifier;
    const char* russianLabel;
};

} // namespace

TEST_F(V4KeyTest, AStoredBindingBecomesALoneKeyBySideOrAShortcutByItsLabels) {
    EXPECT_EQ(V4Key::make(std::nullopt), std::nullopt);
    // The side comes from the key code: 54 and 55 are both ⌘, one right and one left. A lone
    // modifier gets no caption, since its symbol and side are enough to build its words.
    EXPECT_EQ(V4Key::make(lone(54)), (V4Key{"⌘", "r", false, std::nullopt}));
    EXPECT_EQ(V4Key::make(lone(55)), (V4Key{"⌘", "l", false, std::nullopt}));
    // The second argument marks a double press and is carried over as it is; left out, it means a
    // single press.
    EXPECT_EQ(V4Key::make(lone(56), true), (V4Key{"⇧", "l", true, std::nullopt}));
    EXPECT_EQ(V4Key::make(lone(61)), (V4Key{"⌥", "r", false, std::nullopt}));
    EXPECT_EQ(V4Key::make(lone(62)), (V4Key{"⌃", "r", false, std::nullopt}));
    // This key has no side, so its side stays an empty string.
    EXPECT_EQ(V4Key::make(lone(63)), (V4Key{"fn", "", false, std::nullopt}));
    // Caps Lock alone takes the general road: its labels, and a caption even when it is empty.
    ShortcutBinding capsLock =
        ShortcutBinding::make(57, 0, ShortcutBinding::Kind::modifierOnly, std::nullopt);
    EXPECT_EQ(V4Key::make(capsLock),
              (V4Key{capsLock.keyLabel(), "", false, ShortcutBinding::displayLabel(capsLock)}));
    ShortcutBinding chord = key(2, control | option, "d");
    // The symbol and the caption list the modifiers in different orders, ⌃ before ⌥ in one and
    // Option before Control in the other, so neither can be derived by translating the other in
    // place.
    EXPECT_EQ(V4Key::make(chord), (V4Key{"⌃⌥ D", "", false, "Option + Control + D"}));
}

TEST_F(V4KeyTest, QualifiersAndLabelsNameTheSideAndTheDoublePressInTheInterfaceLanguage) {
    // The qualifier joins the double press and the side, and the label puts it before the name.
    // With no side and a single press the qualifier is empty, and the label must then have no
    // leading space, as the "fn" row shows.
    const Caption cases[] = {
        {"right command", {"⌘", "r", false, {}}, "right", "right Command", "правый", "правый Command"},
        {"left control", {"⌃", "l", false, {}}, "left", "left Control", "левый", "левый Control"},
        {"double right shift",
         {"⇧", "r", true, {}},
         "double right",
         "double right Shift",
         "дважды правый",
         "дважды правый Shift"},
        {"left option", {"⌥", "l", false, {}}, "left", "left Option", "левый", "левый Option"},
        {"fn has no word", {"fn", "", false, {}}, "", "fn", "", "fn"},
        {"double fn", {"fn", "", true, {}}, "double", "double fn", "дважды", "дважды fn"},
        {"a shortcut by its caption",
         {"⌃⌥ D", "", false, "Option + Control + D"},
         "",
         "Option + Control + D",
         "",
         "Option + Control + D"},
        {"a double shortcut",
         {"⌃⌥ D", "", true, "Option + Control + D"},
         "double",
         "double Option + Control + D",
         "дважды",
         "дважды Option + Control + D"},
        {"an empty key", {"", "", false, {}}, "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key.qualifier(), c.qualifier) << c.what;
        EXPECT_EQ(c.key.label(), c.label) << c.what;
    }
    // The keys are the same objects as before the switch, so their words have to be worked out at
    // each call and not kept from the time the key was made.
    useLanguage("ru");
    for (const auto& c : cases) {
        EXPECT_EQ(c.key.qualifier(), c.russianQualifier) << c.what;
        EXPECT_EQ(c.key.label(), c.russianLabel) << c.what;
    }
}

TEST_F(V4KeyTest, OnlyTheFourModifierGlyphsHaveAWordAndEveryFieldCountsForEquality) {
    EXPECT_EQ((V4Key{"⌘", "", false, std::nullopt}).modifierName(), "command");
    EXPECT_EQ((V4Key{"⌥", "", false, std::nullopt}).modifierName(), "option");
    EXPECT_EQ((V4Key{"⇧", "", false, std::nullopt}).modifierName(), "shift");
    EXPECT_EQ((V4Key{"⌃", "", false, std::nullopt}).modifierName(), "control");
    // The whole symbol has to match: a chord that contains modifier glyphs gets no word.
    for (const char* symbol : {"fn", "⇪", "⌘⇧ K", ""}) {
        EXPECT_EQ((V4Key{symbol, "", false, std::nullopt}).modifierName(), std::nullopt) << symbol;
    }
    const V4Key rightShift{"⇧", "r", false, std::nullopt};
    EXPECT_NE(rightShift, (V4Key{"⇧", "r", true, std::nullopt}));
    // An empty caption is not the same as none, so code that compares keys must keep the two
    // apart.
    EXPECT_NE(rightShift, (V4Key{"⇧", "r", false, ""}));
    EXPECT_NE(rightShift, (V4Key{"⇧", "l", false, std::nullopt}));
}
