/*
 * Checks the arithmetic that turns a range of text into something that can be selected in a field:
 * cutting ranges to the text, planning key presses, finding a text again and bounding a paragraph.
 * Ranges and carets are offsets in UTF-16 units, while key plans count whole characters, so the
 * two differ as soon as an emoji or a combining accent appears.
 */
#include "polish/PolishAX.hpp"
#include "polish/PolishSelect.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using PolishSelect::KeyPlan;
using PolishSelect::Range;

TEST(PolishSelectTest, RangesAreCutToTheField) {
    // The end is kept, not the length: -3 + 5 ends at 2, which leaves {0, 2}.
    EXPECT_EQ(PolishSelect::clampRange(-3, 5, 10), (Range{0, 2}));
    EXPECT_EQ(PolishSelect::clampRange(7, 10, 10), (Range{7, 3}));
    EXPECT_EQ(PolishSelect::clampRange(4, -2, 10), (Range{4, 0}));
    EXPECT_EQ(PolishSelect::clampRange(12, 1, 10), (Range{10, 0}));
    EXPECT_EQ(PolishSelect::clampRange(0, 3, -1), (Range{0, 0}));
}

TEST(PolishSelectTest, KeyPlansCountCharactersAndRefuseWhatTheyCannotProve) {
    struct Case {
        std::u16string value;
        Range range;
        std::int64_t caret;
        std::optional<KeyPlan> plan;
    };
    // A plan holds the characters from the caret to the end of the range, negative to the left,
    // then the characters to select. For {4, 3} with the caret at 10 the end is 7, so the plan is
    // 7 - 10 = -3 and 3. The rows with right-to-left letters or the mark U+200F give no plan even
    // though the range {0, 2} lies before them. An empty range and a caret past the end give none
    // either.
    for (const Case& c : std::vector<Case>{
             {u"one two three", {8, 5}, 13, KeyPlan{0, 5}},
             {u"one two three", {4, 3}, 10, KeyPlan{-3, 3}},
             {u"one two three", {0, 3}, 0, KeyPlan{3, 3}},
             // the flag and the accented letter are one press each
             {u"a \U0001F1FA\U0001F1F8 e\u0301 b", {0, 9}, 10, KeyPlan{-1, 5}},
             {u"a \U0001F600 b", {0, 3}, 0, std::nullopt},   // splits the emoji
             {u"a e\u0301 b", {0, 3}, 0, std::nullopt},      // splits the accent from its letter
             {u"ab e\u0301 cd", {0, 2}, 4, std::nullopt},     // the caret splits a character
             {u"ab שלום cd", {0, 2}, 2, std::nullopt},
             {u"ab مرحبا cd", {0, 2}, 2, std::nullopt},
             {u"ab \u200F cd", {0, 2}, 2, std::nullopt},
             {u"abc", {1, 0}, 0, std::nullopt},
             {u"abc", {0, 2}, 4, std::nullopt},
         }) {
        EXPECT_EQ(PolishSelect::keyPlan(c.value, c.range.location, c.range.length, c.caret), c.plan)
            << c.range.location << "+" << c.range.length << " caret " << c.caret;
    }
    // The direction of the move does not matter to the cost: 3 + 4 = 7.
    EXPECT_EQ(PolishSelect::keyCost({-3, 4}), 7);
}

TEST(PolishSelectTest, TextIsLocatedAtTheOccurrenceNearestTheRangeEnd) {
    // The result is the offset where the found text ends, and distance is measured from there to
    // the end of the range, here 2 for the end at 11.
    const std::u16string value = u"cat sat cat on the mat and a cat";
    // "cat" ends at 3, 11 and 32; the range ends at 13
    EXPECT_EQ(PolishSelect::locate(u"cat", value, 10, 3), 11);
    EXPECT_EQ(PolishSelect::locate(u"cat", value, 20, 4), 32) << "8 units away is still found";
    EXPECT_EQ(PolishSelect::locate(u"cat", value, 20, 3), std::nullopt) << "9 units from the nearest end";
    EXPECT_EQ(PolishSelect::locate(u"ab", u"abxxab", 0, 4), 2) << "on a tie the earlier occurrence stays";
    // The ends are 2, 3 and 4, and the range ends at 3; a search that skipped past each match
    // would see only 2 and 4.
    EXPECT_EQ(PolishSelect::locate(u"aa", u"aaaa", 0, 3), 3) << "occurrences may overlap";
    EXPECT_EQ(PolishSelect::locate(u"", value, 0, 3), std::nullopt);
    EXPECT_EQ(PolishSelect::locate(u"Cat", value, 0, 3), std::nullopt) << "no case folding";
}

TEST(PolishSelectTest, TheParagraphAroundAPositionExcludesItsLineBreaks) {
    const std::u16string text = u"one\ntwo two\r\n\u2028three";
    EXPECT_EQ(PolishAX::paragraphRange(text, 6), (Range{4, 7}));
    EXPECT_EQ(PolishAX::paragraphRange(text, 4), (Range{4, 7}));
    EXPECT_EQ(PolishAX::paragraphRange(text, 3), (Range{0, 3}));
    // Units 11 and 12 are the carriage return and the line feed. Each ends a line by itself, so
    // position 12 lies in an empty paragraph between them.
    EXPECT_EQ(PolishAX::paragraphRange(text, 12), (Range{12, 0}));
    // A position past the end is taken as the end, 19, which belongs to "three" at 14.
    EXPECT_EQ(PolishAX::paragraphRange(text, 99), (Range{14, 5}));
    EXPECT_EQ(PolishAX::paragraphRange(text, -5), (Range{0, 3}));
    EXPECT_EQ(PolishAX::paragraphRange(u"", 0), (Range{0, 0}));
    EXPECT_EQ(PolishAX::paragraphRange(u"a\U0001F600b", 2), (Range{0, 4})) << "a surrogate half is no line break";
}

} // namespace
} // namespace marlet
