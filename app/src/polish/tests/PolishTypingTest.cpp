// A polish correction as a packet of keys: the plan and the narrow edit, and the packet typed into
// the stand-in editor of the launched app, or refused with its one line.
#include "polish/PolishTyping.hpp"

#include "polish/tests/PolishTypedEditTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using PolishTyping::NarrowEdit;
using PolishTyping::Plan;

// Keys can only delete backwards from the caret, so a plan erases from the first change up to the
// caret and types that stretch again, along with the blanks typed since (ahead). For "один два
// три" with two blanks ahead that is 8 + 2 erased and 9 + 2 typed.
TEST(PolishTypingPlanTest, ThePacketErasesBackToTheFirstChangeAndTypesTheRestAgain) {
    struct Row {
        std::string name, oldText, newText, ahead;
        std::optional<Plan> plan;
        NarrowEdit narrow;
    };
    const std::string long200(200, 'x');
    for (const Row& row : std::vector<Row>{
             {"a letter before the last", "abc", "abxc", "", Plan{1, "xc", "erase 1, type 2", "c"}, {2, 0, "x"}},
             {"a comma mid-sentence, spaces typed after", "один два три", "один, два три", "  ",
              Plan{10, ", два три  ", "erase 10, type 11", " два три  "}, {4, 0, ","}},
             {"ё for е", "еще раз", "ещё раз", "", Plan{5, "ё раз", "erase 5, type 5", "е раз"}, {2, 1, "ё"}},
             {"a surrogate pair before the change", "a😀b", "a😀cb", "", Plan{1, "cb", "erase 1, type 2", "b"}, {3, 0, "c"}},
             {"canonically equal texts", "cafe\u0301", "café", "", std::nullopt, {5, 0, ""}},
             {"a letter typed after the correction", "abc", "abxc", " d", std::nullopt, {2, 0, "x"}},
             {"a tab typed after it", "abc", "abd", "\t", Plan{2, "d\t", "erase 2, type 2", "c\t"}, {2, 1, "d"}},
             {"a line break in the new middle", "ab", "a\u2028b", "", std::nullopt, {1, 0, "\u2028"}},
             {"a line break ahead", "abc", "abxc", "\n", std::nullopt, {2, 0, "x"}},
             {"a deletion that synthetic keys may not make", "ab\u202Ec", "abxc", "", std::nullopt, {2, 1, "x"}},
             {"all of a long text", long200, "y" + long200.substr(1), "", Plan{200, "y" + long200.substr(1),
                                                                            "erase 200, type 200", long200},
              {0, 1, "y"}},
         }) {
        // No plan means nothing may be typed: the texts are equal, a letter or line break lies
        // ahead, or the stretch holds a line break or a character that keys may not delete.
        EXPECT_EQ(PolishTyping::plan(row.oldText, row.newText, row.ahead), row.plan) << row.name;
        // The narrow edit is offset, length and new text, and unlike the plan it leaves out the
        // common ending too. Offsets are UTF-16 units: in "a😀b" the change is at 3, since the
        // emoji takes two.
        EXPECT_EQ(PolishTyping::narrowEdit(row.oldText, row.newText), row.narrow) << row.name;
    }
    // A line break before the first change is not crossed; one from it on is.
    EXPECT_FALSE(PolishTyping::crossesLineBreak("a\nb", "a\nc", " "));
    // The change starts at the break itself, so the break would have to be erased.
    EXPECT_TRUE(PolishTyping::crossesLineBreak("a\nb", "ab", ""));
    EXPECT_TRUE(PolishTyping::crossesLineBreak("ab", "ac", "\r"));
}

class PolishTypingTest : public marlet::testing::PolishTypedEditTest {};

TEST_F(PolishTypingTest, ThePacketLandsInTheFieldAndItsAuditConfirmsItQuietly) {
    // The caret stands two blanks past the correction, which ends at 3. The packet therefore
    // erases "c" and both blanks, 3 keys, and types "xc" and the blanks, 4 keys.
    show("abc  ", 5);
    EXPECT_TRUE(typeEdit(0, 3, 5, "abc", "abxc"));
    EXPECT_EQ(field->value(), "abxc  ");
    // Gives the audit time to run; a line from it would break the exact match below.
    clock.advance(1.0);
    EXPECT_THAT(polishLines(), ElementsAre("polish/ax: synthetic erase 3, type 4"));

    // A packet of exactly the cap goes.
    const std::string long200(200, 'x');
    show(long200, 200);
    EXPECT_TRUE(typeEdit(0, 200, 200, long200, "y" + long200.substr(1)));
    EXPECT_EQ(field->value(), "y" + long200.substr(1));
}

// A refusal must leave the field as it was and give its reason in one line, except that equal
// texts give none. The distance reported is the caret minus the correction's end: caret 5 after a
// correction of 0 to 3 gives 2.
TEST_F(PolishTypingTest, APacketThatCannotReachOrWouldDoHarmIsNotTyped) {
    struct Row {
        std::string value;
        // Counted in characters, not bytes: the directional control in one row takes three bytes
        // in UTF-8 but is one of the 4.
        std::int64_t location, length, caret;
        std::string oldText, newText;
        std::string line; // empty: no line at all
    };
    const std::string long201(201, 'x');
    for (const Row& row : std::vector<Row>{
             {"abc", 0, 3, 2, "abc", "abxc", "polish/ax: caret is left of the correction end — the person already passed it"},
             {"abc", 0, 3, 4, "abc", "abxc", "polish/ax: caret is left of the correction end — the person already passed it"},
             {"abc d", 0, 3, 5, "abc", "abxc", "polish/ax: the person moved ahead by 2 chars — synthetic keys cannot reach"},
             {"ab", 0, 0, 2, "", "x", "polish/ax: the person moved ahead by 2 chars — synthetic keys cannot reach"},
             {"ab\ncd", 0, 2, 5, "ab", "abx", "polish/ax: the person moved ahead by 3 chars — synthetic keys cannot reach"},
             {"ab", 0, 2, 2, "ab", "a\nb", "polish/ax: line break inside the packet — synthetic input cannot retype it, standing down"},
             {"ab\u202Ec", 0, 4, 4, "ab\u202Ec", "abxc", "polish/ax: synthetic deletion refused (directional-control); text left intact"},
             {long201, 0, 201, 201, long201, "y" + long201.substr(1),
              "polish/ax: packet of 201 keys — above the cap 200, not typing it synthetically"},
             {"abc", 0, 3, 3, "abc", "abc", ""},
         }) {
        show(row.value, row.caret);
        EXPECT_FALSE(typeEdit(row.location, row.length, row.caret, row.oldText, row.newText)) << row.line;
        EXPECT_EQ(field->value(), row.value) << row.line;
        if (row.line.empty()) {
            EXPECT_THAT(polishLines(), IsEmpty());
        } else {
            // The whole list is matched, so a second line, or one left over from an earlier row,
            // fails the row.
            EXPECT_THAT(polishLines(), ElementsAre(row.line));
        }
    }
}

} // namespace
} // namespace marlet
