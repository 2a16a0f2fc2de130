/*
 * Sends physical key presses and mouse clicks through the desktop to text fields and checks the
 * resulting text, selection and undo steps. Most tests are tables run against one field: each row
 * sets the text, then the selection, taps a chord and compares both with the expected result.
 * Selections are pairs of start and length in UTF-16 units, so a caret has length 0 and an emoji
 * takes 2. Setting a new value does not empty the field's kill buffer, so some rows and steps
 * depend on the ones before them. The layout test skips the fields and calls the key translation
 * directly.
 */
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/DesktopTest.hpp"

#include <string>
#include <vector>

namespace marlet::platform {
namespace {

using TypingTest = testing::DesktopTest;

TEST_F(TypingTest, PhysicalKeysTypeWithTheSelectedSource) {
    auto editor = launchTextEditor();
    // The string names keys by their place on the US layout. With the Russian source selected
    // below, the same keys type "привет".
    typeKeys("ghbdtn ");
    ASSERT_EQ(desktop.inputSources().select(InputSources::russianID), InputSources::noError);
    typeKeys("ghbdtn");
    // A Shift tapped alone types nothing and does not stay down for the keys that follow.
    tapKey(KeyCode::rightShift);
    // The last two keys show the layout at work: ^ is Shift-6, which the Russian source types as a
    // comma, and the comma key types "б".
    typeKeys("Ghbdtn^,");
    EXPECT_EQ(editor->fieldValue(), "ghbdtn приветПривет,б");
}

TEST_F(TypingTest, KeyLayoutsTranslateLevelsCapsLockAndDeadKeys) {
    struct Case {
        const char* source;
        std::vector<std::pair<std::uint16_t, std::uint32_t>> presses; // key code, modifier state
        std::string text;
    };
    const std::uint32_t shift = KeyLayout::shiftState, option = KeyLayout::optionState;
    const std::uint32_t caps = KeyLayout::capsLockState;
    // A row is a run of presses on one layout, and its text is what all of them give together.
    // Rows with a dead key need two presses, since the first yields no text by itself.
    const std::vector<Case> cases = {
        {"us", {{12, 0}, {12, shift}, {12, option}}, "qQœ"},
        {"us", {{0, caps}, {18, caps}}, "A1"},    // Caps Lock shifts letters only
        {"us", {{14, option}, {14, 0}}, "é"},     // Option-E is the acute dead key
        {"us", {{14, option}, {49, 0}}, "´"},     // followed by space: the accent alone
        {"us", {{14, option}, {7, 0}}, "´x"},     // no composition: accent, then the key
        {"us", {{45, option}, {45, shift}}, "Ñ"}, // Option-N tilde, shifted N
        {"ru", {{5, 0}, {4, 0}, {34, shift}, {42, 0}}, "прШё"},
        {"ru", {{20, shift}, {4, option}}, "№₽"},
        {"ru", {{36, 0}, {51, 0}, {123, 0}}, "\r\x08\x1c"}, // function keys type their control text
    };
    KeyLayout us(layouts::usMac()), russian(layouts::ruMac());
    for (const Case& c : cases) {
        const KeyLayout& layout = std::string(c.source) == "us" ? us : russian;
        // Carries a pending dead key from one press to the next, so it lives as long as the row.
        // Option-E stores the accent here, and the following E combines with it to "é" and clears
        // it.
        std::uint32_t dead = 0;
        std::string text;
        for (auto [key, state] : c.presses) {
            text += layout.translate(key, state, dead);
        }
        EXPECT_EQ(text, c.text) << c.source << " " << c.text;
        // No row may end with an accent still pending; where no composition exists, the accent has
        // been typed out before the key.
        EXPECT_EQ(dead, 0u);
    }
    // The reverse lookup: key 42 types "ё" in the table above, and the capital needs the same key
    // with the first flag set.
    EXPECT_EQ(russian.strokeFor("Ё"), (KeyLayout::Stroke{42, true, false}));
    // A character that the layout cannot type has no stroke.
    EXPECT_EQ(us.strokeFor("ф"), std::nullopt);
}

TEST_F(TypingTest, FieldEditsLikeARealOne) {
    auto editor = launchTextEditor();
    // The same field that editor->fieldValue() reads, kept to check its selection.
    auto field = editor->focusedField();
    typeKeys("hello world");
    // Leaves "hello worl" with the caret at 10, so selecting back over the word gives start 6 and
    // length 4.
    tapKey(KeyCode::deleteKey);
    tapKey(KeyCode::leftArrow, EventFlags::shift | EventFlags::option); // select the word "worl"
    EXPECT_EQ(field->selection(), (AXRange{6, 4}));
    // Typing replaces the selected word, which makes the replacement part of the typed run that is
    // undone below.
    typeKeys("there");
    tapKey(KeyCode::returnKey);
    typeKeys("x");
    EXPECT_EQ(editor->fieldValue(), "hello there\nx");
    tapKey(KeyCode::z, EventFlags::command); // the typed run "there\nx" goes in one step
    EXPECT_EQ(editor->fieldValue(), "hello worl");
    // The undo restores the selection as it was before the run, not just the text.
    EXPECT_EQ(field->selection(), (AXRange{6, 4}));
    // Selects the whole text, line feed included, so one delete empties the field.
    tapKey(KeyCode::a, EventFlags::command);
    tapKey(KeyCode::deleteKey);
    EXPECT_EQ(editor->fieldValue(), "");
}

// The chords of the one table the fields read, beyond typing and the plain moves: each from a caret
// (or a selection) in "one two\nthree four", as the Mac's text fields answer them.
TEST_F(TypingTest, TheFieldsAnswerTheChordsOfTheirTable) {
    constexpr std::uint64_t S = EventFlags::shift, C = EventFlags::control, O = EventFlags::option,
                            M = EventFlags::command;
    struct Case {
        const char* chord;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        // Start and length, not start and end: {1, 6} covers positions 1 to 7.
        AXRange before;
        std::string value;
        AXRange after;
    };
    // The first paragraph runs from 0 to 7 with its line feed at 7, the second from 8 to 18, the
    // text's end. The positions in the rows come from these edges.
    const std::string text = "one two\nthree four";
    // The order of the rows matters in one place: the Control-Y row yanks what the row before it
    // killed. That row kills the selection "one ", and yanking it at 3 gives "oneone  two" with
    // the caret at 3 + 4 = 7. A row put between them that kills something would change the result.
    // The earlier kills do not show up, since setting the text and selection between rows makes
    // each kill start the buffer afresh.
    const Case cases[] = {
        {"⌘⌫ deletes to the line's start", KeyCode::deleteKey, M, {7, 0}, "\nthree four", {0, 0}},
        {"⌃⌫ deletes a character", KeyCode::deleteKey, C, {7, 0}, "one tw\nthree four", {6, 0}},
        {"⌃⌥⌫ deletes a word", KeyCode::deleteKey, C | O, {7, 0}, "one \nthree four", {4, 0}},
        {"⌥⇧⌫ deletes a word", KeyCode::deleteKey, O | S, {3, 0}, " two\nthree four", {0, 0}},
        {"⌦ deletes the next character", KeyCode::forwardDelete, 0, {3, 0}, "onetwo\nthree four", {3, 0}},
        {"⌥⌦ deletes the next word", KeyCode::forwardDelete, O, {3, 0}, "one\nthree four", {3, 0}},
        {"⌘⌦ deletes to the line's end", KeyCode::forwardDelete, M, {14, 0}, "one two\nthree ", {14, 0}},
        {"⌘⌫ takes a selection alone", KeyCode::deleteKey, M, {4, 3}, "one \nthree four", {4, 0}},
        {"⌥↑ goes to the paragraph's start", KeyCode::upArrow, O, {11, 0}, text, {8, 0}},
        {"⌥↑ from a start goes to the one before", KeyCode::upArrow, O, {8, 0}, text, {0, 0}},
        {"⌥⇧↓ selects to the paragraph's end", KeyCode::downArrow, O | S, {1, 0}, text, {1, 6}},
        {"⌥↓ from an end goes to the next one's", KeyCode::downArrow, O, {7, 0}, text, {18, 0}},
        {"Page Down", KeyCode::pageDown, 0, {2, 0}, text, {18, 0}},
        {"⇧Page Up selects up", KeyCode::pageUp, S, {5, 0}, text, {0, 5}},
        {"⌘⇧C is no copy and types nothing", 8, M | S, {0, 3}, text, {0, 3}},
        {"⌘⌥V is no paste", KeyCode::v, M | O, {0, 3}, text, {0, 3}},
        {"⌘⇧V pastes", KeyCode::v, M | S, {0, 3}, "pasted two\nthree four", {6, 0}},
        {"⌘⌥⇧V pastes", KeyCode::v, M | O | S, {0, 3}, "pasted two\nthree four", {6, 0}},
        {"⌃← is the system's, not the field's", KeyCode::leftArrow, C, {5, 0}, text, {5, 0}},
        {"⌃A goes to the paragraph's start", KeyCode::a, C, {11, 0}, text, {8, 0}},
        {"⌃A at a paragraph's start stays", KeyCode::a, C, {8, 0}, text, {8, 0}},
        {"⌃A from a paragraph's end goes to its start", KeyCode::a, C, {7, 0}, text, {0, 0}},
        {"⌃⇧A selects to the paragraph's start", KeyCode::a, C | S, {11, 0}, text, {8, 3}},
        {"⌃E goes to the paragraph's end", KeyCode::e, C, {1, 0}, text, {7, 0}},
        {"⌃E at a paragraph's end stays", KeyCode::e, C, {7, 0}, text, {7, 0}},
        {"⌃⇧E selects to the paragraph's end", KeyCode::e, C | S, {9, 0}, text, {9, 9}},
        {"⌃F moves right", KeyCode::f, C, {2, 0}, text, {3, 0}},
        {"⌃⇧F selects right", KeyCode::f, C | S, {2, 0}, text, {2, 1}},
        {"⌃B moves left", KeyCode::b, C, {2, 0}, text, {1, 0}},
        {"⌃B takes a selection to its start", KeyCode::b, C, {2, 3}, text, {2, 0}},
        {"⌃N goes down (to the end: the stand-in knows no lines)", KeyCode::n, C, {2, 0}, text, {18, 0}},
        {"⌃P goes up", KeyCode::p, C, {12, 0}, text, {0, 0}},
        {"⌃V pages down", KeyCode::v, C, {2, 0}, text, {18, 0}},
        {"⌃D deletes the next character", KeyCode::d, C, {3, 0}, "onetwo\nthree four", {3, 0}},
        {"⌃H deletes the character before", KeyCode::h, C, {3, 0}, "on two\nthree four", {2, 0}},
        {"⌃K deletes to the paragraph's end", KeyCode::k, C, {4, 0}, "one \nthree four", {4, 0}},
        {"⌃K at a paragraph's end takes the line feed", KeyCode::k, C, {7, 0}, "one twothree four", {7, 0}},
        {"⌃K takes a selection", KeyCode::k, C, {0, 4}, "two\nthree four", {0, 0}},
        {"⌃Y puts back the kill of the row before", KeyCode::y, C, {3, 0}, "oneone  two\nthree four", {7, 0}},
        {"⌃K at the text's end does nothing", KeyCode::k, C, {18, 0}, text, {18, 0}},
        {"⌃T swaps around the caret and moves on", KeyCode::t, C, {1, 0}, "noe two\nthree four", {2, 0}},
        {"⌃T at a paragraph's end swaps the two before",
         KeyCode::t,
         C,
         {7, 0},
         "one tow\nthree four",
         {7, 0}},
        {"⌃T at the start does nothing", KeyCode::t, C, {0, 0}, text, {0, 0}},
        {"⌃T with a selection does nothing", KeyCode::t, C, {1, 2}, text, {1, 2}},
        {"⌃O opens a line after the caret", KeyCode::o, C, {3, 0}, "one\n two\nthree four", {3, 0}},
        {"⌃L centres the selection, which moves nothing in a field that does not scroll",
         37,
         C,
         {3, 0},
         text,
         {3, 0}},
    };
    auto editor = launchTextEditor();
    // One field serves all the rows, which is how the kill buffer reaches from one row to the
    // next.
    auto field = editor->focusedField();
    for (const Case& c : cases) {
        // Adds the chord's description to a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.chord);
        // Refilled for each row, so the pasting rows do not depend on what an earlier chord left
        // there.
        desktop.pasteboard().clearContents();
        ASSERT_TRUE(desktop.pasteboard().setString("pasted"));
        field->setValue(text);
        // Selects after the text is set, because the range is meant for the new text.
        field->select(c.before);
        tapKey(c.keyCode, c.modifiers);
        clock.runUntilIdle();
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ(field->selection(), c.after);
    }

    // Empty paragraphs are paragraphs: "\n\nab\n\ncd", with ⌥ and an arrow, and with ⌃A and ⌃E, which
    // stay at the edge they are at.
    struct Move {
        std::uint16_t key;
        std::uint64_t modifiers;
        // Both positions are carets; the check below requires a length of 0.
        std::int64_t from;
        std::int64_t to;
    };
    // In this text the paragraphs start at 0, 1, 2, 5 and 6 and end at 0, 1, 4, 5 and 8. Option-Up
    // from 5, itself the start of an empty paragraph, goes to the start before it, 2; Option-Down
    // from 5 goes to the next end, 8. Control-A from 3 stops at 2, but from 6 it stays, being at a
    // start already.
    const Move moves[] = {
        {KeyCode::upArrow, O, 1, 0},   {KeyCode::upArrow, O, 2, 1},   {KeyCode::upArrow, O, 6, 5},
        {KeyCode::upArrow, O, 5, 2},   {KeyCode::downArrow, O, 4, 5}, {KeyCode::downArrow, O, 0, 1},
        {KeyCode::downArrow, O, 5, 8}, {KeyCode::a, C, 1, 1},         {KeyCode::a, C, 3, 2},
        {KeyCode::a, C, 6, 6},         {KeyCode::e, C, 2, 4},         {KeyCode::e, C, 0, 0},
        {KeyCode::e, C, 5, 5},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE("key " + std::to_string(move.key) + " from " + std::to_string(move.from));
        // The text is set again for each move, so no move starts from the caret that the last one
        // left.
        field->setValue("\n\nab\n\ncd");
        field->select(AXRange{move.from, 0});
        tapKey(move.key, move.modifiers);
        clock.runUntilIdle();
        EXPECT_EQ(field->selection(), (AXRange{move.to, 0}));
    }
}

// The Control-letter bindings step by whole characters, as the arrows do: a character past the basic
// plane, one with a combining mark, a Cyrillic one; and at the text's edges they do nothing.
TEST_F(TypingTest, ControlLetterBindingsTakeWholeCharacters) {
    constexpr std::uint64_t C = EventFlags::control, S = EventFlags::shift;
    struct Case {
        const char* chord;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        std::string text;
        AXRange before;
        std::string value;
        AXRange after;
    };
    // The first row needs an empty kill buffer, so it must stay ahead of the Control-K row and the
    // field must be a fresh one. In the emoji rows a step counts two units: Control-H at 3 in "a😀"
    // leaves the caret at 1. A letter with its combining mark is two units too but one character,
    // so Control-B goes from 3 to 1. Control-K over {1, 3} in "ab\ncd" removes "b\nc" and leaves
    // "ad".
    const Case cases[] = {
        {"⌃Y with nothing killed yet", KeyCode::y, C, "ab", {1, 0}, "ab", {1, 0}},
        {"⌃T swaps a letter and an emoji", KeyCode::t, C, "ab😀", {4, 0}, "a😀b", {4, 0}},
        {"⌃T in Cyrillic", KeyCode::t, C, "дом", {1, 0}, "одм", {2, 0}},
        {"⌃D takes an emoji whole", KeyCode::d, C, "a😀b", {1, 0}, "ab", {1, 0}},
        {"⌃H takes an emoji whole", KeyCode::h, C, "a😀", {3, 0}, "a", {1, 0}},
        {"⌃F steps over an emoji", KeyCode::f, C, "😀a", {0, 0}, "😀a", {2, 0}},
        {"⌃B steps over a letter and its mark", KeyCode::b, C, "ae\u0301", {3, 0}, "ae\u0301", {1, 0}},
        {"⌃⇧B selects left", KeyCode::b, C | S, "abc", {2, 0}, "abc", {1, 1}},
        {"⌃D at the text's end does nothing", KeyCode::d, C, "ab", {2, 0}, "ab", {2, 0}},
        {"⌃H at the start does nothing", KeyCode::h, C, "ab", {0, 0}, "ab", {0, 0}},
        {"⌃K takes a selection over two paragraphs", KeyCode::k, C, "ab\ncd", {1, 3}, "ad", {1, 0}},
        {"⌃E in the last paragraph goes to the text's end",
         KeyCode::e,
         C,
         "ab\ncd",
         {3, 0},
         "ab\ncd",
         {5, 0}},
    };
    auto editor = launchTextEditor();
    auto field = editor->focusedField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        field->setValue(c.text);
        field->select(c.before);
        tapKey(c.keyCode, c.modifiers);
        clock.runUntilIdle();
        // Compared for the pure moves as well, to show that they leave the text alone.
        EXPECT_EQ(field->value(), c.value);
        EXPECT_EQ(field->selection(), c.after);
    }
}

// Kills one after the other gather in the field's kill buffer and a yank puts them back, in one undo
// step each; anything between two kills starts the buffer afresh.
TEST_F(TypingTest, KillsGatherAndTheYankPutsThemBack) {
    constexpr std::uint64_t C = EventFlags::control;
    auto editor = launchTextEditor();
    auto field = editor->focusedField();
    field->setValue("one two\nthree four");
    field->select(AXRange{4, 0});
    // The first kill takes "two" up to the line feed, the second, now at the paragraph's end,
    // takes the line feed itself. The buffer then holds "two\n".
    tapKey(KeyCode::k, C);
    tapKey(KeyCode::k, C);
    EXPECT_EQ(field->value(), "one three four");
    // Moving the caret does not empty the buffer; it only keeps a later kill from being added to
    // it. The yank at 14 puts in four characters, so the caret ends at 18.
    tapKey(KeyCode::e, C);
    tapKey(KeyCode::y, C);
    EXPECT_EQ(field->value(), "one three fourtwo\n");
    EXPECT_EQ(field->selection(), (AXRange{18, 0}));
    tapKey(KeyCode::z, EventFlags::command);
    EXPECT_EQ(field->value(), "one three four") << "the yank is one undo step";

    field->setValue("ab\ncd");
    field->select(AXRange{0, 0});
    // Takes "ab" and leaves the caret in front of the line feed.
    tapKey(KeyCode::k, C);
    typeKeys("x");
    // The text is "x\ncd" with the caret at 1, so this kill takes the line feed.
    tapKey(KeyCode::k, C); // after typing: a kill the buffer holds alone
    EXPECT_EQ(field->value(), "xcd");
    field->select(AXRange{0, 0});
    tapKey(KeyCode::y, C);
    // Had the two kills gathered, the yank would have given "ab\nxcd".
    EXPECT_EQ(field->value(), "\nxcd");
    field->setValue("ab\ncd");
    field->select(AXRange{0, 0});
    tapKey(KeyCode::k, C);
    // Steps over the line feed, from 0 to 1, so the next kill takes "cd".
    tapKey(KeyCode::f, C);
    tapKey(KeyCode::k, C); // after a move: a kill the buffer holds alone
    tapKey(KeyCode::k, C); // at the text's end nothing is killed and the buffer stays
    EXPECT_EQ(field->value(), "\n");
    field->select(AXRange{0, 0});
    tapKey(KeyCode::y, C);
    // With the move ignored, the buffer would have held "abcd".
    EXPECT_EQ(field->value(), "cd\n");

    // A select-all and an undo between two kills start the buffer afresh as well.
    for (std::uint16_t between : {KeyCode::a, KeyCode::z}) {
        SCOPED_TRACE(between == KeyCode::a ? "⌘A" : "⌘Z");
        field->setValue("ab\ncd");
        field->select(AXRange{0, 0});
        tapKey(KeyCode::k, C);
        tapKey(between, EventFlags::command);
        tapKey(KeyCode::k, C);
        // Emptied first, so that the value after the yank is exactly what the buffer holds.
        field->setValue("");
        tapKey(KeyCode::y, C);
        EXPECT_EQ(field->value(), between == KeyCode::a ? "\ncd" : "ab");
    }
}

// Each Control-letter edit is an undo step of its own, also right after typing: the undo takes it
// back and leaves what was typed.
TEST_F(TypingTest, AControlLetterEditIsAnUndoStepOfItsOwn) {
    struct Case {
        const char* chord;
        std::uint16_t keyCode;
        std::string edited; // after typing "x" at 3 in "one two", then the chord
    };
    // Each chord acts on "onex two" with the caret at 4, between the "x" and the space. Control-T
    // swaps those two into "one xtwo", and Control-D takes the space.
    const Case cases[] = {
        {"⌃K", KeyCode::k, "onex"},       {"⌃Y", KeyCode::y, "onextwo two"}, {"⌃T", KeyCode::t, "one xtwo"},
        {"⌃O", KeyCode::o, "onex\n two"}, {"⌃D", KeyCode::d, "onextwo"},
    };
    auto editor = launchTextEditor();
    auto field = editor->focusedField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        field->setValue("one two");
        field->select(AXRange{4, 3});
        // Filled again in every row, because the Control-K row leaves " two" in the buffer
        // instead.
        tapKey(KeyCode::k, EventFlags::control); // "two" is the buffer's for the yank
        field->setValue("one two");
        field->select(AXRange{3, 0});
        // Leaves an open typing run just before the chord. Were the chord's edit to join that run,
        // the single undo below would take the "x" away too.
        typeKeys("x");
        tapKey(c.keyCode, EventFlags::control);
        EXPECT_EQ(field->value(), c.edited);
        tapKey(KeyCode::z, EventFlags::command);
        EXPECT_EQ(field->value(), "onex two");
    }
}

// A deletion forward or to the line's edge is an undo step of its own, between typing too; with
// nothing to delete it is none.
TEST_F(TypingTest, ADeletionIsAnUndoStepOfItsOwnAndNothingToDeleteIsNone) {
    auto editor = launchTextEditor();
    auto field = editor->focusedField();
    // Command-Delete looks for text before the caret, the two forward deletions for text after it.
    // The caret is therefore put between "ab" and "c", where each of them has something to take.
    const std::pair<std::uint16_t, std::uint64_t> deletions[] = {
        {KeyCode::deleteKey, EventFlags::command},
        {KeyCode::forwardDelete, EventFlags::command},
        {KeyCode::forwardDelete, 0}};
    for (const auto& [keyCode, modifiers] : deletions) {
        SCOPED_TRACE(std::to_string(keyCode) + " " + std::to_string(modifiers));
        field->setValue("");
        typeKeys("abc");
        tapKey(KeyCode::leftArrow);
        tapKey(keyCode, modifiers);
        // Kept instead of spelled out, as it differs by row: Command-Delete leaves "c", the
        // forward deletions leave "ab".
        const std::string deleted = field->value();
        // Guards the checks below, which would prove little if the chord had deleted nothing.
        EXPECT_NE(deleted, "abc");
        typeKeys("x"); // typing after it is a step of its own
        tapKey(KeyCode::z, EventFlags::command);
        EXPECT_EQ(field->value(), deleted);
        // The second undo takes back the deletion alone, and the typed "abc" is still there.
        tapKey(KeyCode::z, EventFlags::command);
        EXPECT_EQ(field->value(), "abc");
        // Moves to the edge where the chord finds nothing: the text's start for the backward
        // deletion, its end for the forward ones.
        tapKey(keyCode == KeyCode::deleteKey ? KeyCode::upArrow : KeyCode::downArrow, EventFlags::command);
        tapKey(keyCode, modifiers);
        // If the empty deletion had left an undo step, this undo would be spent on it and "abc"
        // would remain.
        tapKey(KeyCode::z, EventFlags::command);
        EXPECT_EQ(field->value(), "") << "the typing went, not a deletion of nothing";
    }
}

TEST_F(TypingTest, SingleLineFieldTakesReturnAsItsActionAndCountsUTF16) {
    auto editor = launchTextEditor();
    auto field = editor->addField(TextField::Options{.value = "a😀b"});
    editor->focus(field);
    // In this field Return is counted as the field's action and puts no line feed into the value.
    tapKey(KeyCode::returnKey);
    EXPECT_EQ(field->returnCount(), 1);
    EXPECT_EQ(field->value(), "a😀b");
    // The caret is at the end, 4, since "a" and "b" take one unit each and the emoji two.
    EXPECT_EQ(field->selection(), (AXRange{4, 0}));
    // Goes from 4 to 3, right behind the emoji, so the next step with Shift has the emoji to
    // select.
    tapKey(KeyCode::leftArrow);
    tapKey(KeyCode::leftArrow, EventFlags::shift);
    EXPECT_EQ(field->selection(), (AXRange{1, 2})); // the emoji is two UTF-16 units
    EXPECT_EQ(field->selectedText(), "😀");
}

TEST_F(TypingTest, KeysGoToTheFrontmostApplicationAndAClickFocusesAField) {
    auto editor = launchTextEditor();
    auto second = editor->addField(TextField::Options{.value = "abcd"});
    // Launched last, so it is the front application when the keys are typed, although the editor
    // still has a focused field.
    auto remote = StandInApps::launchRemoteDesktop(desktop.workspace());
    typeKeys("xy");
    // The remote application has no field to take the keys and keeps them in a record of its own.
    EXPECT_EQ(remote->typedWithoutField(), "xy");
    EXPECT_EQ(editor->fieldValue(), "");

    Rect frame = *second->frame();
    // Text starts 4 in from the field's left edge, so two character widths further is the boundary
    // after "ab". The click has to do three things: bring the editor forward, focus the second
    // field and put the caret at 2.
    desktop.inputEvents().click(
        Point{frame.origin.x + 4 + 2 * TextField::characterWidth, frame.origin.y + 8});
    // Lets the click be handled first; the keys typed below must find the editor in front.
    clock.runUntilIdle();
    EXPECT_EQ(desktop.workspace().frontmostApplication()->pid, editor->pid());
    typeKeys("Z");
    EXPECT_EQ(second->value(), "abZcd");
}

TEST_F(TypingTest, ADoubleClickSelectsTheWordUnderThePointer) {
    auto editor = launchTextEditor();
    // The words cover 0 to 3, 4 to 10 and 11 to 16, which gives the ranges {0, 3}, {4, 6} and {11,
    // 5}.
    auto field = editor->addField(TextField::Options{.value = "one Twenty three"});
    const Rect frame = *field->frame();
    struct Case {
        int character; // the click lands in the middle of this character
        int clicks;
        AXRange selected;
    };
    // The double clicks include the first and last letters of "Twenty", 4 and 9, and the last
    // letter of the text, 15: each must give the whole word. The single click comes last and also
    // has to collapse the selection left by the double clicks. The middle of character 5 lies at
    // 5.5, exactly between two boundaries, and goes to 6.
    for (const Case& c : {Case{5, 2, {4, 6}}, Case{4, 2, {4, 6}}, Case{9, 2, {4, 6}}, Case{0, 2, {0, 3}},
                          Case{13, 2, {11, 5}}, Case{15, 2, {11, 5}},
                          Case{5, 1, {6, 0}}}) { // a single click lands on the nearest boundary
        // The added 0.5 puts the pointer in the middle of the character, and the last argument is
        // the click count that makes it a single or a double click.
        desktop.inputEvents().click(
            Point{frame.origin.x + 4 + (c.character + 0.5) * TextField::characterWidth, frame.origin.y + 8},
            MouseButton::left, c.clicks);
        clock.runUntilIdle();
        EXPECT_EQ(field->selection(), c.selected) << c.character << " x" << c.clicks;
    }
}

} // namespace
} // namespace marlet::platform
