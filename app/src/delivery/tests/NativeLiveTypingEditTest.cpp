/*
 * Pins down the small decisions around a person editing while live typing is under way: how long
 * to wait for quiet, which keys count as editing, whether a space belongs at the seam, and which
 * text identifies the place. The quiet time comes from a stored setting, while the other functions
 * work from their arguments alone. Field snapshots are built with fieldAt from a value, a caret, a
 * selection length and a placeholder. Carets count UTF-16 units, so an emoji outside the basic
 * plane takes two positions.
 */
#include "delivery/NativeLiveTypingEdit.hpp"

#include "delivery/tests/FieldAt.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using testing::fieldAt;

namespace Edit = NativeLiveTypingEdit;
namespace Code = platform::KeyCode;
using Snapshot = DeliveryRepair::FieldSnapshot;

class NativeLiveTypingEditTest : public testing::AppTest {};

// The setting is clamped to 0.3 through 5.0 seconds, but zero, negative and non-numeric values
// give the default of 1.0 instead of the nearest bound. So 0.1 becomes 0.3, while 0.0 becomes 1.0.
TEST_F(NativeLiveTypingEditTest, TheQuietTimeIsOneSecondUnlessSetAndStaysWithinItsBounds) {
    auto& defaults = platform::Defaults::standard();
    EXPECT_EQ(Edit::quietSeconds(), 1.0) << "absent";
    struct Case {
        platform::Defaults::Value value;
        double seconds;
    };
    // An integer is accepted as a number, so 2 gives 2.0, but the string "2" is not parsed and
    // gives the default. Both bounds are listed to show that they are themselves allowed.
    const Case cases[] = {{0.0, 1.0},
                          {-2.0, 1.0},
                          {0.1, 0.3},
                          {7.0, 5.0},
                          {2.5, 2.5},
                          {10.0, 5.0},
                          {0.3, 0.3},
                          {5.0, 5.0},
                          {std::int64_t{2}, 2.0},
                          {std::string("2"), 1.0}};
    for (const auto& c : cases) {
        // Overwrites the previous case's value under the same key, so the cases do not depend on
        // their order.
        defaults.set(Edit::quietSecondsKey, c.value);
        EXPECT_EQ(Edit::quietSeconds(), c.seconds) << c.seconds;
    }
}

using NativeLiveTypingEditKeysTest = testing::AppTest;

// An unmodified key is an edit unless it is Return, keypad Enter or Escape. Shift or Option turns
// Return into an edit, since it then breaks the line, but Option leaves Escape a command.
TEST_F(NativeLiveTypingEditKeysTest, KeysThatEndOrLeaveTheEditingAreCommands) {
    struct Case {
        const char* name;
        std::uint16_t key;
        // The flags are positional and stand in the order in which classifyKey takes them;
        // swapping two would still compile and test another chord.
        bool command, control, option, shift;
        Edit::Key kind;
    };
    // With Command held, the listed editing keys (V, Z, the two deletes, Right) stay edits and
    // others such as S, Up and Return become commands. Control makes a command even of Command-V,
    // so it has to outrank the Command exceptions. Option with Up or Down is a command, though
    // Option-Left is an edit.
    const Case cases[] = {
        {"Return", Code::returnKey, false, false, false, false, Edit::Key::command},
        {"Shift-Return", Code::returnKey, false, false, false, true, Edit::Key::edit},
        {"Option-Return", Code::returnKey, false, false, true, false, Edit::Key::edit},
        {"keypad Enter", Code::keypadEnter, false, false, false, false, Edit::Key::command},
        {"Shift-Enter", Code::keypadEnter, false, false, false, true, Edit::Key::edit},
        {"Escape", Code::escape, false, false, false, false, Edit::Key::command},
        {"Option-Escape", Code::escape, false, false, true, false, Edit::Key::command},
        {"a letter", 0, false, false, false, false, Edit::Key::edit},
        {"Up", Code::upArrow, false, false, false, false, Edit::Key::edit},
        {"Option-Up", Code::upArrow, false, false, true, false, Edit::Key::command},
        {"Option-Down", Code::downArrow, false, false, true, false, Edit::Key::command},
        {"Option-Left", Code::leftArrow, false, false, true, false, Edit::Key::edit},
        {"Command-V", Code::v, true, false, false, false, Edit::Key::edit},
        {"Command-Z", Code::z, true, false, false, true, Edit::Key::edit},
        {"Command-Delete", Code::deleteKey, true, false, false, false, Edit::Key::edit},
        {"Command-Forward-Delete", Code::forwardDelete, true, false, false, false, Edit::Key::edit},
        {"Command-Right", Code::rightArrow, true, false, false, false, Edit::Key::edit},
        {"Command-Up", Code::upArrow, true, false, false, false, Edit::Key::command},
        {"Command-Return", Code::returnKey, true, false, false, false, Edit::Key::command},
        {"Command-S", 1, true, false, false, false, Edit::Key::command},
        {"Control-A", Code::a, false, true, false, false, Edit::Key::command},
        {"Control-Command-V", Code::v, true, true, false, false, Edit::Key::command},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Edit::classifyKey(c.key, c.command, c.control, c.option, c.shift), c.kind) << c.name;
        // isCommandKey must agree with classifyKey on the same chord, so a change to one that
        // misses the other fails here.
        EXPECT_EQ(Edit::isCommandKey(c.key, c.command, c.control, c.option, c.shift),
                  c.kind == Edit::Key::command)
            << c.name;
    }
}

// The decision rests on the next text and the character just before the caret. A letter or digit
// after a visible character gets a space, a space after whitespace or at the start is dropped, and
// the rest goes out as it is.
TEST(NativeLiveTypingEditSeamTest, TheSeamAddsOrDropsOneSpaceBetweenThePersonsTextAndTheNext) {
    struct Case {
        const char* name;
        std::string next;
        std::optional<Snapshot> field;
        Edit::Seam seam;
    };
    // Opening marks such as "(", "«" and "„" take no space after them. In "hello world" with the
    // caret at 5, the character before it is "o", so a space is added although one already follows
    // the caret. A placeholder reported as the value counts as an empty field: a space is dropped
    // and a letter goes in unchanged. Without a usable caret nothing is known about the seam, so
    // the text is left alone.
    const Case cases[] = {
        {"after an opening parenthesis", "w", fieldAt("say (", 5), Edit::Seam::asIs},
        {"after a guillemet", "w", fieldAt("«", 1), Edit::Seam::asIs},
        {"after a low quote", "w", fieldAt("„", 1), Edit::Seam::asIs},
        {"after a letter", "w", fieldAt("hello", 5), Edit::Seam::addSpace},
        {"after a full stop", "W", fieldAt("Done.", 5), Edit::Seam::addSpace},
        {"a digit after a letter", "4", fieldAt("hello", 5), Edit::Seam::addSpace},
        {"after an emoji", "w", fieldAt("hi 🙂", 5), Edit::Seam::addSpace},
        {"a space at the start of an empty field", " ", fieldAt("", 0), Edit::Seam::dropSpace},
        {"a space after a space", " ", fieldAt("hello ", 6), Edit::Seam::dropSpace},
        {"a space after a line feed", " ", fieldAt("hello\n", 6), Edit::Seam::dropSpace},
        {"a space after a letter", " ", fieldAt("hello", 5), Edit::Seam::asIs},
        {"a comma after a letter", ",", fieldAt("hello", 5), Edit::Seam::asIs},
        {"a letter after a space", "w", fieldAt("hello ", 6), Edit::Seam::asIs},
        {"a letter at the start", "w", fieldAt("", 0), Edit::Seam::asIs},
        {"the caret inside the text", "w", fieldAt("hello world", 5), Edit::Seam::addSpace},
        {"a placeholder shown as value", " ", fieldAt("Search", 6, 0, "Search"), Edit::Seam::dropSpace},
        {"a placeholder with a letter next", "w", fieldAt("Search", 6, 0, "Search"), Edit::Seam::asIs},
        {"no caret", " ", fieldAt("hello ", std::nullopt), Edit::Seam::asIs},
        {"a negative caret", " ", fieldAt("", -1), Edit::Seam::asIs},
        {"a caret past the value", " ", fieldAt("ab", 3), Edit::Seam::asIs},
        {"no field", " ", std::nullopt, Edit::Seam::asIs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Edit::seam(c.next, c.field), c.seam) << c.name;
    }
}

TEST(NativeLiveTypingEditWitnessTest, TheWitnessHoldsUpToEightyUnitsBeforeTheCaretOnACharacterBoundary) {
    // With the caret at 100 the witness is units 20 to 99; "tail" lies behind the caret and must
    // not appear in it.
    const std::string hundred(100, 'a');
    EXPECT_EQ(Edit::witness(fieldAt(hundred + "tail", 100)), std::string(80, 'a'));
    // Position 20 falls inside the emoji that takes units 19 and 20.
    const std::string split = std::string(19, 'b') + "🙂" + std::string(79, 'c');
    EXPECT_EQ(Edit::witness(fieldAt(split, 100)), std::string(79, 'c'));
    // Here the emoji takes units 20 and 21, so the cut at 20 falls right before it and the full 80
    // units are kept: 2 for the emoji and 78 letters.
    const std::string whole = std::string(20, 'b') + "🙂" + std::string(78, 'c');
    EXPECT_EQ(Edit::witness(fieldAt(whole, 100)), "🙂" + std::string(78, 'c'));
    EXPECT_EQ(Edit::witness(fieldAt("hello", 3)), "hel");
    EXPECT_EQ(Edit::witness(fieldAt("hello", 3, 2)), "hel") << "a selection leaves the text before its start";
    // Nothing before the caret gives no witness at all instead of an empty string, which would
    // match anywhere. A missing caret, a caret past the value and a placeholder give the same
    // answer.
    EXPECT_EQ(Edit::witness(fieldAt("hello", 0)), std::nullopt);
    EXPECT_EQ(Edit::witness(fieldAt("hello", std::nullopt)), std::nullopt);
    EXPECT_EQ(Edit::witness(fieldAt("ab", 3)), std::nullopt);
    EXPECT_EQ(Edit::witness(fieldAt("Search", 6, 0, "Search")), std::nullopt);
    EXPECT_EQ(Edit::witness(std::nullopt), std::nullopt);
}

// The old value is split at its caret, and both halves must still stand at the ends of the new
// one. What lies between them must occur in the typed text. For "Hi there" with the caret at 2 and
// "Hi you there" after, the middle is " you", which is part of "Hi you".
TEST(NativeLiveTypingEditWitnessTest, OnlyLiveTextAddedAllowsOnlyAPieceOfTheTypedTextAtTheCaret) {
    struct Case {
        const char* name;
        Snapshot before;
        std::string after;
        std::string typed;
        bool only;
    };
    // An unchanged value passes even without a caret, because there is no insertion to place. Once
    // the value differs, a missing caret, a selection or a caret past the end refuses it. In the
    // case with the caret at 2, "llo" no longer ends the value, so the insertion was made
    // elsewhere.
    const Case cases[] = {
        {"unchanged", fieldAt("Hello", std::nullopt), "Hello", "", true},
        {"the typed tail at the caret", fieldAt("Hello", 5), "Hello world", "Hello world", true},
        {"the typed tail inside the text", fieldAt("Hi there", 2), "Hi you there", "Hi you", true},
        {"another text at the caret", fieldAt("Hello", 5), "Hello earth", "Hello world", false},
        {"more than was typed", fieldAt("Hello", 5), "Hello world", "ld", false},
        {"a character deleted", fieldAt("Hello", 5), "Hell", "Hello", false},
        {"the same length, changed", fieldAt("Hello", 5), "Jello", "Hello", false},
        {"inserted away from the caret", fieldAt("Hello", 2), "Hello world", "Hello world", false},
        {"no caret", fieldAt("Hello", std::nullopt), "Hello world", " world", false},
        {"a selection", fieldAt("Hello", 5, 1), "Hello world", " world", false},
        {"a caret past the value", fieldAt("Hello", 6), "Hello world", " world", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Edit::onlyLiveTextAdded(c.before, c.after, c.typed), c.only) << c.name;
    }
}

TEST(NativeLiveTypingEditWitnessTest, WordCharactersAreLettersAndNumbers) {
    // Covers more than ASCII: Cyrillic, an Arabic-Indic digit, a fraction and an accented letter
    // count as word characters.
    for (const char* word : {"a", "Ж", "7", "٣", "½", "é"}) {
        EXPECT_TRUE(Edit::isWordCharacter(word)) << word;
    }
    // The apostrophe and the hyphen are not word characters, and neither is the empty string, so a
    // caller may pass the result of looking before the first character.
    for (const char* other : {" ", "-", "'", "\n", "🙂", ""}) {
        EXPECT_FALSE(Edit::isWordCharacter(other)) << other;
    }
}

} // namespace
} // namespace marlet
