/*
 * Checks the rules a shortcut binding is judged by, how it meets key events, how it is named, and
 * how it is stored. Validation looks first at the chord itself, which may lack a needed key or
 * already be answered by the system, a menu or a text field, and only then at the other shortcuts
 * passed in. Building a binding with make cleans its flags and label, but decoding a stored one
 * does not, so the two paths are tested apart. The store tests write and read under one defaults
 * key, and tell a shortcut turned off from one that was never stored.
 */
#include "input/shortcuts/ShortcutBinding.hpp"

#include "input/shortcuts/ShortcutStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/SystemChords.hpp"
#include "tests/support/SymbolicHotKeys.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using B = ShortcutBinding;
using V = ShortcutBindingValidation::Kind;

namespace {

// The system's chords depend on the person's preferences: each test reads its own home's.
class ShortcutBindingTest : public marlet::testing::TempHomeTest {};

} // namespace

// Validates one chord per row with no other shortcuts to clash with, so that the result depends on
// the chord and the system's settings alone.
TEST_F(ShortcutBindingTest, Validation) {
    struct Row {
        const char* name;
        B binding;
        V expected;
    };
    // A chord is matched on its whole set of modifiers, not on a part of them: ⌥⌘D is reserved,
    // while ⌃⌥⌘D is valid because Control makes it another chord. Fn does not count, so F11 is
    // reserved with it and without it. Keys go by code and not by what is printed on them: ⌘⇧ with
    // 21 is a screenshot, but with 86, the keypad's 4, it is free. A letter needs Command, Control
    // or Option, which a function key does not. A lone modifier must carry just its own flag, or
    // it is refused with needsPrimaryKey.
    const Row rows[] = {
        {"Shift+F5", key(96, shift), V::valid},
        {"F20 alone", key(90, 0), V::valid},
        {"Shift+A", key(0, shift), V::needsCommandControlOrOption},
        {"Fn+A", key(0, fn), V::needsCommandControlOrOption},
        {"⌘Q", key(12, command), V::menu},
        {"⌘W", key(13, command), V::menu},
        {"⌘H", key(4, command), V::menu},
        {"⌘M", key(46, command), V::menu},
        {"⌘Tab", key(48, command), V::reserved},
        {"⌘Space", key(49, command), V::reserved},
        {"⌃Space", key(49, control), V::reserved},
        {"⌘C", key(8, command), V::editing},
        {"⌘V", key(9, command), V::editing},
        {"⌘X", key(7, command), V::editing},
        {"⌘Z", key(6, command), V::editing},
        {"⌘A", key(0, command), V::editing},
        {"⌘S", key(1, command), V::editing},
        {"redo ⌘⇧Z", key(6, command | shift), V::editing},
        {"paste and match style ⌘⇧V", key(9, command | shift), V::editing},
        {"paste and match style ⌘⌥⇧V", key(9, command | option | shift), V::editing},
        {"⌥⌘Z", key(6, command | option), V::valid},
        {"⌘⌥V pastes a style", key(9, command | option), V::menu},
        {"⌃⇧Z", key(6, control | shift), V::valid},
        {"⌘⇧C shows the colours", key(8, command | shift), V::menu},
        {"⌃V pages down in every field", key(9, control), V::editing},
        {"⌘B", key(11, command), V::menu},
        {"left Command", lone(55), V::valid},
        {"⌘⇧Q logs out", key(12, command | shift), V::reserved},
        {"⌘⌥⇧Q logs out at once", key(12, command | option | shift), V::reserved},
        {"⌃⌥Space, the next input source", key(49, control | option), V::reserved},
        {"⌘⇧Space", key(49, command | shift), V::valid},
        {"⌘Escape", key(53, command), V::valid},
        {"⌃⌘← (the arrows with ⌃ are the system's spaces, not taken here)", key(123, control | command),
         V::valid},
        {"⌃⌥⌦", key(117, control | option), V::valid},
        {"⌘⇧4 on the keypad's 4", key(86, command | shift), V::valid},
        {"⌥⌘Esc", key(53, command | option), V::reserved},
        {"⌥⌫", key(51, option), V::editing},
        {"⌘⇧← with the Fn bit of an arrow", key(123, command | shift | fn), V::editing},
        {"⌃⌘Q", key(12, control | command), V::reserved},
        {"⌘⇧Tab", key(48, command | shift), V::reserved},
        {"⌃⌘Space, the Edit menu's emoji", key(49, control | command), V::menu},
        {"⌘`", key(50, command), V::reserved},
        {"⌘⇧3", key(20, command | shift), V::reserved},
        {"⌘⇧4", key(21, command | shift), V::reserved},
        {"⌘⇧5", key(23, command | shift), V::reserved},
        {"⌘⇧6, the Touch Bar's picture", key(22, command | shift), V::reserved},
        {"⌘⇧7 (no screenshot)", key(26, command | shift), V::valid},
        {"every application's settings ⌘,", key(43, command), V::menu},
        {"the Dock's hiding ⌥⌘D", key(2, command | option), V::reserved},
        {"full screen ⌃⌘F", key(3, control | command), V::menu},
        {"VoiceOver ⌘F5", key(96, command), V::reserved},
        {"the menu bar's focus ⌃F2", key(120, control), V::reserved},
        {"the Dock's focus ⌃F3", key(99, control | fn), V::reserved},
        {"show the desktop F11", key(103, 0), V::reserved},
        {"F11 with Fn", key(103, fn), V::reserved},
        {"the next window's focus ⌃F4", key(118, control), V::reserved},
        {"full keyboard access ⌃F1", key(122, control), V::reserved},
        {"the keyboard access mode ⌃F7", key(98, control), V::reserved},
        {"the previous window's focus ⌃⇧F4", key(118, control | shift), V::reserved},
        {"the next panel's focus ⌃F6 with Fn", key(97, control | fn), V::reserved},
        {"zoom ⌥⌘8", key(28, command | option), V::reserved},
        {"zoom in ⌥⌘=", key(24, command | option), V::reserved},
        {"more contrast ⌃⌥⌘.", key(47, control | option | command), V::reserved},
        {"less contrast ⌃⌥⌘,", key(43, control | option | command), V::reserved},
        {"the Finder's search ⌥⌘Space", key(49, command | option), V::reserved},
        {"⌘8 (no zoom without ⌥)", key(28, command), V::valid},
        {"⌃⌥⌘D (more than the Dock's ⌥⌘D)", key(2, control | option | command), V::valid},
        {"⌃F9 (no system chord)", key(101, control), V::valid},
        {"⌃⇧V selects a page down", key(9, control | shift), V::editing},
        {"⌃H with Caps Lock", key(4, control | 0x10000), V::editing},
        {"⌃⇧K (the kill takes no Shift)", key(40, control | shift), V::valid},
        {"⌘⇧, (no settings)", key(43, command | shift), V::valid},
        {"⌃A, the paragraph's start", key(0, control), V::editing},
        {"⌃⇧E selects to the paragraph's end", key(14, control | shift), V::editing},
        {"⌃K kills to the end", key(40, control), V::editing},
        {"⌃Y yanks", key(16, control), V::editing},
        {"⌃T transposes", key(17, control), V::editing},
        {"⌃O opens a line", key(31, control), V::editing},
        {"⌃D", key(2, control), V::editing},
        {"⌃⇧D (no binding)", key(2, control | shift), V::valid},
        {"⌃L centres the selection", key(37, control), V::editing},
        {"⌃⇧L (no binding)", key(37, control | shift), V::valid},
        {"⌃⌥A", key(0, control | option), V::valid},
        // No table chord wraps round from a code past 16 bits (the store refuses such a code as
        // damaged).
        {"A's code past 16 bits", key(0x10000, command), V::valid},
        {"Q's code past 16 bits", key(0x10000 + 12, command), V::valid},
        {"a lone right Option", lone(61), V::valid},
        {"right Command", lone(54), V::valid},
        {"Fn", lone(63), V::valid},
        {"Caps Lock", B::make(57, 0x10000, B::Kind::modifierOnly, std::nullopt), V::needsPrimaryKey},
        {"left Command with Shift", B::make(55, command | shift, B::Kind::modifierOnly, std::nullopt),
         V::needsPrimaryKey},
        {"a letter as a lone modifier", B::make(0, command, B::Kind::modifierOnly, std::nullopt),
         V::needsPrimaryKey},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.binding.validate({}).kind, row.expected) << row.name;
    }
}

// The system's table follows the person's preferences: with the previous input source turned off and
// the next one moved, every chord of it is refused, with Fn too, which it does not read; the moved
// chord is refused and the freed one is not, while the fixed ⌃Space stays refused.
TEST_F(ShortcutBindingTest, TheSystemsChordsAreRefusedAsThePreferencesSetThem) {
    const B moved = key(40, control | option | command);
    const B freed = key(49, control | option);
    // The unchanged pass has to come first: the preferences written in the second pass stay in
    // place, so in the reverse order both passes would read the changed ones.
    for (bool changed : {false, true}) {
        if (changed) {
            // 0x1C0000 is 0x40000 + 0x80000 + 0x100000, that is Control, Option and Command, so
            // entry 61 with key 40 describes the same chord as `moved`. Entry 60 is written as
            // disabled, which must take its chord out of the table.
            setSymbolicHotKeys(
                {{"60", symbolicHotKey(false, 49, 0x40000)}, {"61", symbolicHotKey(true, 40, 0x1C0000)}});
        }
        // The table is asked for inside the loop, after the preferences are written, so that each
        // pass checks the chords in force at that moment.
        const auto chords = platform::SystemChords::all();
        // Without a minimum size, an empty table would let the loop below pass without checking a
        // chord.
        ASSERT_GT(chords.size(), 30u);
        for (const auto& chord : chords) {
            for (std::uint64_t extra : {std::uint64_t{0}, fn}) {
                const B binding = key(chord.keyCode, chord.modifiers | extra);
                EXPECT_EQ(binding.validate({}).kind, V::reserved)
                    << binding.logDescription() << (changed ? " with the preferences changed" : "");
            }
        }
        EXPECT_EQ(moved.validate({}).kind, changed ? V::reserved : V::valid);
        EXPECT_EQ(freed.validate({}).kind, changed ? V::valid : V::reserved);
        EXPECT_EQ(key(49, control).validate({}).kind, V::reserved) << "⌃Space, whatever the preferences";
    }
    // A switch chord without a modifier is none the system takes, and so none the recorder refuses.
    setSymbolicHotKeys({{"61", symbolicHotKey(true, 105, 0)}});
    EXPECT_EQ(key(105, 0).validate({}).kind, V::valid) << "F13";
}

// A clash is reported with the name of the shortcut that already holds the chord, so the whole
// validation value is compared where that name matters.
TEST_F(ShortcutBindingTest, ConflictsCompareKeyCodeFlagsAndKindOnly) {
    const std::vector<ShortcutConflict> others{{lone(61), "commands"},
                                               {key(2, control | option, "d"), "polish"}};
    EXPECT_EQ(lone(61).validate(others), (ShortcutBindingValidation{V::conflict, "commands"}));
    // The stored shortcut was captured as "d" and this one as "в", as happens when the layout
    // changes between the two recordings. Both are key 2 with Control and Option, so they are the
    // same shortcut.
    EXPECT_EQ(key(2, control | option, "в").validate(others),
              (ShortcutBindingValidation{V::conflict, "polish"}))
        << "the captured label takes no part";
    EXPECT_EQ(lone(55).validate({{lone(54), "dictation"}}).kind, V::valid) << "left and right Command differ";
    EXPECT_EQ(key(12, command).validate({{key(12, command), "polish"}}).kind, V::menu)
        << "what a menu answers is judged before conflicts";
    EXPECT_EQ(key(12, command | shift).validate({{key(12, command | shift), "polish"}}).kind, V::reserved)
        << "what the system answers too";
}

// The two kinds of binding are asked through different methods: matches answers for a key with
// modifiers and is false for a lone modifier even on its own key, while isModifierDown answers for
// a lone modifier.
TEST_F(ShortcutBindingTest, MatchingKeyEventsAndModifierChanges) {
    const B commandK = key(40, command);
    EXPECT_TRUE(commandK.matches(40, command));
    EXPECT_TRUE(commandK.matches(40, command | 0x10000 | 0x8)) << "Caps Lock and side bits take no part";
    EXPECT_FALSE(commandK.matches(40, command | shift));
    EXPECT_FALSE(commandK.matches(41, command));
    EXPECT_FALSE(lone(54).matches(54, command));

    // The answer has three values. The right key with its flag set means pressed, the right key
    // without the flag means released, and an empty result means that the change does not concern
    // this binding, either because another key moved or because the binding is no lone modifier.
    // Treating empty as false would take the left Command's change for a release of the right one.
    EXPECT_EQ(lone(54).isModifierDown(54, command | 0x10), true);
    EXPECT_EQ(lone(54).isModifierDown(54, 0), false);
    EXPECT_EQ(lone(54).isModifierDown(55, command), std::nullopt);
    EXPECT_EQ(commandK.isModifierDown(40, command), std::nullopt);
}

TEST_F(ShortcutBindingTest, MakeMasksAndTrims) {
    // Of these flags only Command remains: Caps Lock (0x10000), the side bit 0x8 and 0x200000 are
    // masked off. Equality and matching rely on this, since a stray bit would make two recordings
    // of one chord differ. The label loses its surrounding blanks but keeps its case, and keyName
    // does the capitalising.
    const B made = key(40, command | 0x10000 | 0x8 | 0x200000, " k \n");
    EXPECT_EQ(made.modifiersRawValue, command);
    EXPECT_EQ(made.capturedKeyLabel, "k");
    EXPECT_EQ(made.keyName(), "K");
    // A label of blanks alone, the no-break space included, becomes no label rather than an empty
    // one, so that the key's name falls back to its code.
    EXPECT_EQ(key(40, command, " \u00a0\t").capturedKeyLabel, std::nullopt);
    EXPECT_EQ(B::modifierOnly(57), std::nullopt);
    // Fn has no left or right, so its side is empty, and its log description below carries no side
    // word.
    EXPECT_EQ(B::modifierSide(63), std::nullopt);
    EXPECT_EQ(B::modifierSide(62), ShortcutModifierSide::right);
}

TEST_F(ShortcutBindingTest, KeyNamesAndLogDescriptions) {
    struct Row {
        B binding;
        const char* keyName;
        const char* logDescription;
    };
    // A key with a fixed name ignores the captured label: key 36 captured as "x" is still ↩. The
    // captured label wins for a letter, so key 2 with "в" is В and without a label is D. Unlike
    // the labels shown to the person, the log form keeps Fn on a function key or an arrow, and
    // puts no space before the key. A lone modifier has no key name, so keyName gives its number
    // while the log form gives its side and symbols.
    const Row rows[] = {
        {key(40, command | shift, "k"), "K", "⇧⌘K"},
        {key(96, command), "F5", "⌘F5"},
        {key(96, fn), "F5", "🌐F5"},
        {key(49, control | option), "Space", "⌃⌥Space"},
        {key(123, control | fn), "←", "⌃🌐←"},
        {key(27, command), "−", "⌘−"},
        {key(2, control | option, "в"), "В", "⌃⌥В"},
        {key(2, control | option), "D", "⌃⌥D"},
        {key(36, command, "x"), "↩", "⌘↩"},
        {key(93, command), "#93", "⌘#93"},
        {lone(54), "#54", "right ⌘"},
        {lone(56), "#56", "left ⇧"},
        {lone(63), "#63", "🌐"},
        {B::make(59, control | fn | option | shift | command, B::Kind::modifierOnly, std::nullopt), "#59",
         "left ⌃⌥⇧⌘🌐"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.binding.keyName(), row.keyName) << row.logDescription;
        EXPECT_EQ(row.binding.logDescription(), row.logDescription);
    }
}

class ShortcutStoreTest : public marlet::testing::TempHomeTest {
protected:
    // Puts raw bytes under the key without going through ShortcutStore::write, so that read can be
    // given content that write would not produce.
    void putData(std::string_view text) {
        ASSERT_TRUE(defaults.set("k", platform::Defaults::Data{std::string(text)}));
    }
    platform::Defaults& defaults = platform::Defaults::standard();
};

TEST_F(ShortcutStoreTest, TheEnvelopeRoundTripsAndOffIsAnEmptyObject) {
    const B withLabel = key(2, control | option, "d");
    // The empty binding must stay last, because the check after the loop reads the bytes that the
    // final pass left behind.
    for (const std::optional<B>& binding :
         {std::optional(lone(54)), std::optional(withLabel), std::optional<B>()}) {
        ShortcutStore::write(binding, "k", defaults);
        auto read = ShortcutStore::read("k", defaults);
        // This holds for the empty binding too: turned off counts as stored, which keeps it
        // distinct from missing.
        ASSERT_EQ(read.kind, ShortcutStoreRead::Kind::stored);
        EXPECT_EQ(read.binding, binding);
        // Equality of bindings ignores the captured label, so a label lost in storage would go
        // unnoticed without this comparison.
        EXPECT_EQ(read.binding ? read.binding->capturedKeyLabel : std::nullopt,
                  binding ? binding->capturedKeyLabel : std::nullopt);
    }
    EXPECT_EQ(defaults.data("k")->bytes, "{}");
    ShortcutStore::write(lone(54), "k", defaults);
    // Both sides are parsed before they are compared, so the order of members and the spacing do
    // not matter, but an extra member would fail. 1048576 is 0x100000, the Command flag.
    EXPECT_EQ(
        platform::parseJson(defaults.data("k")->bytes).value(),
        platform::parseJson(R"({"binding":{"keyCode":54,"modifiersRawValue":1048576,"kind":"modifierOnly"}})")
            .value());
}

TEST_F(ShortcutStoreTest, WhatDoesNotDecodeIsMissingAndStoredValuesAreTakenAsStored) {
    // This has to run before anything is written: it covers the key that has no value at all.
    EXPECT_EQ(ShortcutStore::read("k", defaults), ShortcutStoreRead::missing());
    // One bad member spoils the whole record, with no repair or partial result: a member left out,
    // an unknown kind, negative flags, a code given as text, or a label that is a number. The last
    // three rows have the wrong shape from the outside in.
    const char* missing[] = {
        R"({"binding":{"keyCode":54}})",
        R"({"binding":{"keyCode":54,"modifiersRawValue":1048576,"kind":"lone"}})",
        R"({"binding":{"keyCode":54,"modifiersRawValue":-1,"kind":"key"}})",
        R"({"binding":{"keyCode":"54","modifiersRawValue":1048576,"kind":"key"}})",
        R"({"binding":{"keyCode":54,"modifiersRawValue":1048576,"kind":"key","capturedKeyLabel":5}})",
        R"({"binding":7})",
        R"([])",
        "not json",
    };
    for (const char* text : missing) {
        putData(text);
        EXPECT_EQ(ShortcutStore::read("k", defaults), ShortcutStoreRead::missing()) << text;
    }
    ASSERT_TRUE(defaults.set("k", "{}"));
    EXPECT_EQ(ShortcutStore::read("k", defaults), ShortcutStoreRead::missing())
        << "a string is no data value";

    // 1114112 is 0x110000, Command (0x100000) plus Caps Lock (0x10000), which make would reduce to
    // Command. The unknown member "x" is ignored and does not make the record missing.
    putData(
        R"({"binding":{"keyCode":2,"modifiersRawValue":1114112,"kind":"key","capturedKeyLabel":" d "},"x":1})");
    auto read = ShortcutStore::read("k", defaults);
    ASSERT_TRUE(read.binding);
    EXPECT_EQ(read.binding->modifiersRawValue, 0x110000u) << "decoding does not mask";
    EXPECT_EQ(read.binding->capturedKeyLabel, " d ") << "decoding does not trim";
}
