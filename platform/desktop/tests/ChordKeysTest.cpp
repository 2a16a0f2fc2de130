#include "platform/desktop/ChordKeys.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/KeyLayout.hpp"
#include "platform/desktop/KeyLayoutTable.hpp"
#include "platform/desktop/StandardMenus.hpp"
#include "platform/desktop/TextKeyCommand.hpp"
#include "tests/support/DesktopTest.hpp"

#include <string>
#include <vector>

namespace marlet::platform {
namespace {

class ChordKeysTest : public testing::DesktopTest {
protected:
    void select(std::string_view id) {
        ASSERT_EQ(sources.enable(id), InputSources::noError);
        ASSERT_EQ(sources.select(id), InputSources::noError);
        clock.runUntilIdle();
    }

    InputSources& sources = desktop.inputSources();
};

constexpr std::uint64_t S = EventFlags::shift, C = EventFlags::control, O = EventFlags::option,
                        M = EventFlags::command;

// The new layouts type as their keyboards are labelled, and the system marks which are ASCII-capable.
TEST_F(ChordKeysTest, AZERTYAndDvorakTypeTheirLettersAndLayoutsOfOtherScriptsAreNoASCIICapable) {
    struct Case {
        const char* id;
        std::vector<std::uint16_t> keys;
        std::string text;
        bool asciiCapable;
    };
    const Case cases[] = {
        {InputSources::frenchID.data(), {12, 13, 0, 46, 18, 19}, "azq,&é", true},
        {InputSources::dvorakID.data(), {34, 47, 44, 12, 1, 2}, "cvz'oe", true},
        {InputSources::usID.data(), {8, 9, 6, 0}, "cvza", true},
        {InputSources::russianID.data(), {8, 9}, "см", false},
        {InputSources::greekID.data(), {0}, "α", false},
        {InputSources::arabicID.data(), {0}, "ش", false},
    };
    for (const Case& c : cases) {
        const auto source = sources.source(c.id);
        ASSERT_TRUE(source && source->layout) << c.id;
        std::string text;
        for (std::uint16_t key : c.keys) {
            std::uint32_t dead = 0;
            text += source->layout->translate(key, 0, dead);
        }
        EXPECT_EQ(text, c.text) << c.id;
        EXPECT_EQ(source->layout->isASCIICapable(), c.asciiCapable) << c.id;
    }
}

// A chord's character is what the selected layout types, with Shift and without Option under
// Command or Control; a layout of another script reads its Command and Control chords with the
// ASCII-capable layout selected last (while it is enabled), and types its own letters otherwise.
TEST_F(ChordKeysTest, AChordStandsForTheCharacterItsLayoutTypes) {
    struct Case {
        std::vector<std::string_view> selections;
        std::uint16_t keyCode;
        std::uint64_t flags;
        std::string character;
    };
    using IS = InputSources;
    const Case cases[] = {
        {{IS::usID}, KeyCode::c, M, "c"},
        {{IS::usID}, KeyCode::z, M | S, "z"},
        {{IS::usID}, KeyCode::slash, M | S, "?"},
        {{IS::usID}, KeyCode::h, M | O, "h"},
        {{IS::usID}, KeyCode::a, O, "å"},
        {{IS::usID}, KeyCode::v, C | O, "v"},
        {{IS::usID}, KeyCode::z, M | O | S, "z"},
        {{IS::frenchID}, KeyCode::v, C | O | S, "v"},
        {{IS::dvorakID}, 47, C | O, "v"},
        {{IS::russianID}, KeyCode::v, C | O, "v"},
        {{IS::usID}, KeyCode::returnKey, M, ""},
        {{IS::usID}, KeyCode::leftArrow, C, ""},
        {{IS::usID}, KeyCode::space, C | M, " "},
        {{IS::dvorakID}, 34, M, "c"},
        {{IS::dvorakID}, KeyCode::c, M, "j"},
        {{IS::frenchID}, KeyCode::q, C, "a"},
        {{IS::frenchID}, KeyCode::m, M | S, "?"},
        {{IS::frenchID}, 33, M, "^"}, // a dead key stands for its accent
        {{IS::russianID}, KeyCode::c, M, "c"},
        {{IS::russianID}, KeyCode::c, C, "c"},
        {{IS::russianID}, KeyCode::c, 0, "с"},
        {{IS::russianID}, KeyCode::c, S, "с"},
        {{IS::dvorakID, IS::russianID}, 34, M, "c"},
        {{IS::frenchID, IS::russianID}, KeyCode::q, C, "a"},
        {{IS::frenchID, IS::greekID}, KeyCode::q, M, "a"},
    };
    for (const Case& c : cases) {
        for (std::string_view id : c.selections) {
            select(id);
        }
        EXPECT_EQ(ChordKeys::current(sources).character(c.keyCode, c.flags), c.character)
            << c.selections.back() << " key " << c.keyCode;
        select(InputSources::usID);
    }
    // An ASCII-capable layout turned off leaves the next enabled one.
    select(InputSources::frenchID);
    select(InputSources::russianID);
    ASSERT_EQ(sources.disable(InputSources::frenchID), InputSources::noError);
    EXPECT_EQ(sources.currentASCIICapableKeyboardLayout().id, InputSources::usID);
    EXPECT_EQ(ChordKeys::current(sources).character(KeyCode::q, M), "q");
    // ... passing over the ones turned off before it in the list.
    select(InputSources::dvorakID);
    select(InputSources::frenchID);
    select(InputSources::russianID);
    ASSERT_EQ(sources.disable(InputSources::frenchID), InputSources::noError);
    ASSERT_EQ(sources.disable(InputSources::usID), InputSources::noError);
    EXPECT_EQ(sources.currentASCIICapableKeyboardLayout().id, InputSources::dvorakID);
    EXPECT_EQ(ChordKeys::current(sources).character(34, M), "c");
}

// A numbered list's keys are the number row's, whose digits every layout types on the same keys
// (AZERTY at Shift), and the keypad's.
TEST_F(ChordKeysTest, EveryLayoutTypesItsDigitsOnTheKeysThatStandForThem) {
    for (const KeyLayoutTable* table : {&layouts::usMac(), &layouts::frenchMac(), &layouts::dvorakMac(),
                                        &layouts::ruMac(), &layouts::greek()}) {
        const KeyLayout layout(*table);
        for (int digit = 0; digit <= 9; ++digit) {
            const auto stroke = layout.strokeFor(std::to_string(digit));
            ASSERT_TRUE(stroke) << digit << " on " << table->source;
            EXPECT_EQ(stroke->shift, table == &layouts::frenchMac()) << digit << " on " << table->source;
            EXPECT_EQ(layouts::digitOf(stroke->keyCode), digit) << table->source;
        }
    }
    const std::pair<std::uint16_t, int> keypad[] = {{82, 0}, {83, 1}, {87, 5}, {89, 7}, {91, 8}, {92, 9}};
    for (auto [key, digit] : keypad) {
        EXPECT_EQ(layouts::digitOf(key), digit) << key;
    }
    for (std::uint16_t key :
         {KeyCode::a, KeyCode::equal, KeyCode::minus, std::uint16_t{90}, std::uint16_t{81}}) {
        EXPECT_EQ(layouts::digitOf(key), std::nullopt) << key;
    }
}

// A key-down's device bits (which Control, which Shift) take no part in the chord it is.
TEST_F(ChordKeysTest, TheDeviceBitsOfAKeyDownTakeNoPart) {
    const ChordKeys keys = ChordKeys::current(sources);
    EXPECT_TRUE(keys.answers(KeyCode::a, C | EventFlags::leftControlDevice, "a", C));
    EXPECT_TRUE(keys.answers(KeyCode::z, M | S | EventFlags::leftShiftDevice | EventFlags::leftCommandDevice,
                             "z", M | S));
    EXPECT_TRUE(keys.answers(KeyCode::space, C | M | EventFlags::leftControlDevice, " ", C | M));
    EXPECT_FALSE(keys.answers(KeyCode::a, C | O | EventFlags::leftOptionDevice, "a", C));
}

// The stand-in field and the standard menus answer the character the selected layout types: on
// Dvorak ⌘C is the key labelled I, on AZERTY ⌃A the one labelled Q and ⌘Q quits from the one
// labelled A; Russian reads the keys of the ASCII-capable layout selected before it for its chords, so after
// U.S. the key exit's ⌘V (key code 9) pastes there,
// while on Dvorak the same key is ⌘K and pastes nothing, as on the real system.
TEST_F(ChordKeysTest, TheFieldAndTheMenusAnswerTheCharacterTheSelectedLayoutTypes) {
    struct Case {
        const char* what;
        std::string_view layout;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        std::string value;
        AXRange selection;
        std::vector<std::string> menus;
    };
    const std::string text = "one two\nthree";
    const AXRange selected{4, 3};
    using IS = InputSources;
    const Case cases[] = {
        {"Dvorak's ⌘X cuts", IS::dvorakID, 11, M, "one \nthree", {4, 0}, {}},
        {"Dvorak's ⌘A selects all", IS::dvorakID, 0, M, text, {0, 13}, {}},
        {"U.S. ⌘X's key on Dvorak quits", IS::dvorakID, KeyCode::x, M, text, selected, {"Quit"}},
        {"U.S. ⌘B's key on Dvorak types X: Bold needs the key labelled N",
         IS::dvorakID,
         KeyCode::n,
         M,
         text,
         selected,
         {"Bold"}},
        {"AZERTY's ⌃A goes to the paragraph's start", IS::frenchID, KeyCode::q, C, text, {0, 0}, {}},
        {"AZERTY's ⌘Q quits", IS::frenchID, KeyCode::a, M, text, selected, {"Quit"}},
        {"AZERTY's ⌘? is the Help menu's", IS::frenchID, KeyCode::m, M | S, text, selected, {"Help"}},
        {"Russian after AZERTY reads AZERTY's keys: the A key quits",
         IS::russianID,
         KeyCode::a,
         M,
         text,
         selected,
         {"Quit"}},
        {"U.S. ⌘⌥V pastes a style, not text", IS::usID, KeyCode::v, M | O, text, selected, {"Paste Style"}},
        {"U.S. ⌘W closes", IS::usID, KeyCode::w, M, text, selected, {"Close"}},
        {"Russian ⌘A selects all by the U.S. key", IS::russianID, KeyCode::a, M, text, {0, 13}, {}},
        {"Russian ⌃K kills by the U.S. key", IS::russianID, KeyCode::k, C, "one \nthree", {4, 0}, {}},
    };
    auto editor = launchTextEditor();
    auto field = editor->focusedField();
    std::vector<std::string> menus;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.layout);
        field->setValue(text);
        field->select(selected);
        tapKey(c.keyCode, c.modifiers);
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ(field->selection(), c.selection);
        menus.insert(menus.end(), c.menus.begin(), c.menus.end());
        EXPECT_EQ(editor->menuChoices(), menus);
    }

    // A program's ⌘V goes by its key code, 9.
    for (auto [layout, pastes] : {std::pair(IS::russianID, true), std::pair(IS::dvorakID, false)}) {
        SCOPED_TRACE(layout);
        select(layout);
        ASSERT_TRUE(desktop.pasteboard().setString("pasted"));
        field->setValue(text);
        field->select(selected);
        Event down =
            desktop.inputEvents().makeKeyboardEvent(EventSourceState::privateState, KeyCode::v, true);
        down.flags = M;
        desktop.inputEvents().post(TapLocation::session, down);
        clock.runUntilIdle();
        EXPECT_EQ(field->value(), pastes ? "one pasted\nthree" : text);
    }
}

} // namespace
} // namespace marlet::platform
