/*
 * Checks how a selection is read from a text field, and when that reading may still be acted on.
 * The first three tests feed tables of plain values to static functions, so they need no field.
 * The fixture tests then use a simulated editor and a LayoutSwitcher: a selection is written to
 * the field, read back, and compared again after a key, a secure flag or another app has changed
 * the situation. The switcher's key counter, typedGen, is what ties a reading to the moment it was
 * made.
 */
#include "layout/LayoutClipboardSelection.hpp"
#include "layout/LayoutEmptyScope.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/desktop/TextField.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::AXRange;
using SelectionRead = LayoutClipboardSelection::Read;
using SelectionKind = SelectionRead::Kind;
// Stands for a location the platform could not give; as a caret or range start it must lead to a
// refusal, not to arithmetic.
constexpr std::int64_t noPosition = LayoutClipboardSelection::notFound;

// Non-empty selected text is taken as it is; otherwise the range decides, and the value is cut by
// it. The three results differ in meaning: "empty" says that nothing is selected, "unavailable"
// that the field's answers cannot be relied on.
TEST(SelectionReadingTest, ARangeOverTheValueWinsOverAnEmptySelectedText) {
    struct Case {
        std::string_view name;
        std::optional<std::string> selected;
        std::optional<AXRange> range;
        std::optional<std::string> value;
        SelectionRead read;
    };
    // Range {4, 3} covers units 4 to 6, which is "efg" in eight letters, but its end, 7, lies past
    // a value of six units. An end equal to the length is allowed: 5 + 3 = 8. Units are UTF-16, so
    // the emoji fills units 1 and 2 of its value. A length of 0 means empty even without a value,
    // but a location that was not found is refused even with length 0.
    const Case cases[] = {
        {"selected text", "ab", AXRange{0, 0}, std::nullopt, {SelectionKind::selected, "ab"}},
        {"empty text, range over eight letters",
         "",
         AXRange{4, 3},
         "abcdefgh",
         {SelectionKind::selected, "efg"}},
        {"the same over six units", "", AXRange{4, 3}, "abcdef", {SelectionKind::unavailable, ""}},
        {"range ending at the value's end", "", AXRange{5, 3}, "abcdefgh", {SelectionKind::selected, "fgh"}},
        {"range longer than the value", "", AXRange{0, 9}, "abcdefgh", {SelectionKind::unavailable, ""}},
        {"range in UTF-16 units",
         std::nullopt,
         AXRange{1, 2},
         "a\U0001F600b",
         {SelectionKind::selected, "\U0001F600"}},
        {"no text, length 0", std::nullopt, AXRange{3, 0}, std::nullopt, {SelectionKind::empty, ""}},
        {"no text, no range", std::nullopt, std::nullopt, "abc", {SelectionKind::unavailable, ""}},
        {"empty text, no range", "", std::nullopt, std::nullopt, {SelectionKind::empty, ""}},
        {"negative location", "", AXRange{-1, 2}, "abcdefgh", {SelectionKind::unavailable, ""}},
        {"location not found", "", AXRange{noPosition, 0}, "abcdefgh", {SelectionKind::unavailable, ""}},
        {"negative length", "", AXRange{0, -1}, "abcdefgh", {SelectionKind::unavailable, ""}},
        {"no value", "", AXRange{0, 2}, std::nullopt, {SelectionKind::unavailable, ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutClipboardSelection::resolveRead(c.selected, c.range, c.value), c.read) << c.name;
    }
}

// Text, field and key order must all agree, and either flag being false is enough to refuse. An
// empty text never matches, even against a reading that is itself marked as selected and empty.
TEST(SelectionReadingTest, ASelectionMatchesOnlyTheSameTextInTheSameFieldWithNoKeyBetween) {
    const SelectionRead read{SelectionKind::selected, "ghbdtn"};
    EXPECT_TRUE(LayoutClipboardSelection::matchesTyped("ghbdtn", read, true, true));
    EXPECT_FALSE(LayoutClipboardSelection::matchesTyped("ghbdtn", read, false, true));
    EXPECT_FALSE(LayoutClipboardSelection::matchesTyped("ghbdtn", read, true, false));
    EXPECT_FALSE(LayoutClipboardSelection::matchesTyped("ghbdt", read, true, true));
    EXPECT_FALSE(
        LayoutClipboardSelection::matchesTyped("", SelectionRead{SelectionKind::selected, ""}, true, true));
    EXPECT_FALSE(LayoutClipboardSelection::matchesTyped("ghbdtn", SelectionRead{SelectionKind::empty, ""},
                                                        true, true));
}

// Two questions are put to the same input: whether the paragraph around the caret is blank, and
// whether everything before the caret is blank. They can differ in both directions, so each row
// carries both answers.
TEST(SelectionReadingTest, TheScopeChecksSeeOnlyWhiteSpaceOrThePlaceholder) {
    struct Case {
        std::string_view name;
        std::optional<std::string> value;
        std::int64_t caret;
        std::int64_t selection;
        bool rangeAbsent;
        std::optional<std::string> placeholder;
        bool paragraphEmpty;
        bool beforeCaretEmpty;
    };
    // Caret 4 stands between the two spaces of the second line. Everything before it is blank, but
    // its paragraph also holds "abc", so only beforeCaretIsEmpty is true.
    const std::string blanksThenWord = "  \n  abc";
    // In "ab\n  " with the caret at 5 the answers are the other way round: the last line is blank,
    // while "ab" stands before the caret. U+2029 ends a paragraph just as a newline does. Input
    // that cannot be trusted to place the caret, such as a missing value or range, a negative
    // caret or one beyond the end, gives false twice, so doubt never counts as emptiness.
    const Case cases[] = {
        {"the value is its placeholder", "Search", 3, 0, false, "Search", true, true},
        {"an empty placeholder counts for nothing", "", 0, 0, false, "", true, true},
        {"blanks before the caret, a word after it", blanksThenWord, 4, 0, false, std::nullopt, false, true},
        {"a word before the caret on the line above", "ab\n  ", 5, 0, false, std::nullopt, true, false},
        {"a word on the line", "ab cd", 2, 0, false, std::nullopt, false, false},
        {"caret beyond the value", "abcdefgh", 10, 0, false, std::nullopt, false, false},
        {"caret not found", "", noPosition, 0, false, std::nullopt, false, false},
        {"negative caret", "", -1, 0, false, std::nullopt, false, false},
        {"a selection", " ", 0, 1, false, std::nullopt, false, false},
        {"no range", " ", 0, 0, true, std::nullopt, false, false},
        {"no value", std::nullopt, 0, 0, false, std::nullopt, false, false},
        {"a paragraph break", "ab\u2029 ", 4, 0, false, std::nullopt, true, false},
        {"a supplementary character is no line break", "\U0001F600 ", 3, 0, false, std::nullopt, false,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            LayoutEmptyScope::paragraphIsEmpty(c.value, c.caret, c.selection, c.rangeAbsent, c.placeholder),
            c.paragraphEmpty)
            << c.name;
        EXPECT_EQ(
            LayoutEmptyScope::beforeCaretIsEmpty(c.value, c.caret, c.selection, c.rangeAbsent, c.placeholder),
            c.beforeCaretEmpty)
            << c.name;
    }
}

class SelectionCurrentTest : public testing::LayoutTest {
protected:
    void select(std::string value, AXRange range) {
        // The value goes first because the range counts positions within it. ASSERT_EQ returns
        // from this lambda alone, so a failed value write skips the range write but does not stop
        // the calling test.
        modify(editor, [&](platform::TextField& f) {
            ASSERT_EQ(f.write("AXValue", platform::AXValue(value)), platform::AXError::success);
            ASSERT_EQ(f.write("AXSelectedTextRange", platform::AXValue(range)), platform::AXError::success);
        });
    }
    // Declared before the switcher, so the editor is already running when the switcher is
    // constructed.
    Editor editor = launchEditor("com.example.notes", "Notes");
    LayoutSwitcher switcher;
};

TEST_F(SelectionCurrentTest, TheSelectionIsCurrentUntilAKeyIsTypedOrTheFieldChanges) {
    // "say " takes units 0 to 3, so location 4 with length 6 covers exactly "ghbdtn".
    select("say ghbdtn now", AXRange{4, 6});
    // Kept for the whole test, so that later checks ask about this same field after its state or
    // the front app has changed.
    const platform::AXElement field = editor.field->element();
    EXPECT_EQ(LayoutClipboardSelection::readSelectedText(field),
              (SelectionRead{SelectionKind::selected, "ghbdtn"}));
    EXPECT_TRUE(LayoutFieldWrites::layoutSelectionIsSameField(field));
    // The counter as it stood at the reading; a later check passes it back to find out whether a
    // key came in between.
    const std::int64_t typedAt = switcher.typedGen();
    EXPECT_TRUE(switcher.writes().layoutSelectionIsCurrent(field, "ghbdtn", typedAt));
    EXPECT_FALSE(switcher.writes().layoutSelectionIsCurrent(field, "", typedAt)) << "nothing expected";
    EXPECT_FALSE(switcher.writes().layoutSelectionIsCurrent(field, "ghbdt", typedAt));

    switcher.noteTypedKey();
    EXPECT_FALSE(switcher.writes().layoutSelectionIsCurrent(field, "ghbdtn", typedAt))
        << "one key typed since the read";

    modify(editor, [](platform::TextField& f) { f.setSecure(true); });
    // Takes a fresh typedGen, so the key noted above cannot be the cause and the refusal comes
    // from the secure flag. Clearing the flag makes the same question true again.
    EXPECT_FALSE(switcher.writes().layoutSelectionIsCurrent(field, "ghbdtn", switcher.typedGen())) << "a secure field";
    modify(editor, [](platform::TextField& f) { f.setSecure(false); });
    EXPECT_TRUE(switcher.writes().layoutSelectionIsCurrent(field, "ghbdtn", switcher.typedGen()));

    // Launching a second editor moves the focus, while the first field still holds its selection;
    // matching text is not enough.
    Editor other = launchEditor("com.example.mail", "Mail");
    EXPECT_FALSE(LayoutFieldWrites::layoutSelectionIsSameField(field));
    EXPECT_FALSE(switcher.writes().layoutSelectionIsCurrent(field, "ghbdtn", switcher.typedGen())) << "another field";
}

TEST_F(SelectionCurrentTest, ARefusalLogsShowsTheBriefNoteAndEndsCorrecting) {
    // Set beforehand so that the check below proves the refusal itself ends the correcting state.
    switcher.setCorrecting(true);
    switcher.refuseSelectionWithoutProbe("polish target changed before selection");
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_EQ(
        logLinesStarting("layout/selection: "),
        std::vector<std::string>{"layout/selection: refused without clipboard probe: polish target changed "
                                 "before selection (app=Notes)"});
    EXPECT_EQ(
        logLinesStarting("polish/card: note"),
        std::vector<std::string>{"polish/card: note (brief): Could not safely read the selection. Select "
                                 "text in an editable field and try again."});

    // The refusal cleared the flag, so it is raised again for the second way out, which logs the
    // given line with the app's name.
    switcher.setCorrecting(true);
    switcher.logAndEndCorrecting("layout/selection: target gone");
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_EQ(logLinesStarting("layout/selection: target gone").back(),
              "layout/selection: target gone (app=Notes)");
}

} // namespace
} // namespace marlet
