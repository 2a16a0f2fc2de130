#include "settingswindow/pages/V4WordList.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Rule = V4WordList::Rule;
using Strings = std::vector<std::string>;

TEST(V4WordListTest, WordListsSplitAtLineFeedsAndCommasAndEveryEditRewritesThemOnePerLine) {
    EXPECT_EQ(V4WordList::entries("a, b,,\n  c \t"), (Strings{"a", "b", "c"}));
    EXPECT_EQ(V4WordList::entries(""), Strings{});
    EXPECT_EQ(V4WordList::entries(" ,\n\t, \n"), Strings{});

    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {V4WordList::removing(0, "a\nb"), "b"},
        {V4WordList::removing(1, "a, b, c"), "a\nc"},
        {V4WordList::removing(2, "a, b"), "a\nb"},  // past the end: only normalised
        {V4WordList::removing(-1, "a, b"), "a\nb"}, // before the start
        {V4WordList::appending("word", ""), "word"},
        {V4WordList::appending("a", "a, b"), "a\nb\na"}, // a repeat is kept
        {V4WordList::appending(" x ", "a"), "a\n x "},   // the entry as given
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(V4WordListTest, RemovingALineTakesCommentsAndBlankLinesAsTheyAre) {
    EXPECT_EQ(V4WordList::removingLine(1, "a = b\n\nc = d"), "a = b\nc = d");
    EXPECT_EQ(V4WordList::removingLine(1, "a = b\n# note\n c=d \n"), "a = b\n c=d \n");
    EXPECT_EQ(V4WordList::removingLine(2, "a = b\n# note\nc=d\n"), "a = b\n# note\n");
    EXPECT_EQ(V4WordList::removingLine(7, "a = b\n"), "a = b\n");
}

TEST(V4WordListTest, ALineIsARuleByTheSignAfterItsSourceAndItsTargetMayBeEmptyOrBeginWithASign) {
    struct Case {
        std::string line;
        std::optional<Rule> rule;
    };
    const Case cases[] = {
        {"btw = by the way", Rule{4, "btw", "by the way"}},
        {"  a=b  ", Rule{4, "a", "b"}},
        {"word = ", Rule{4, "word", ""}},
        {"a == b", Rule{4, "a", "= b"}},
        {"==a = b", Rule{4, "a", "b"}}, // signs at the start belong to no piece
        {"= word", std::nullopt},
        {"word =", std::nullopt},
        {" = b", std::nullopt},
        {"no sign here", std::nullopt},
        {"  # a = b", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(V4WordList::parseRuleLine(4, c.line), c.rule) << '"' << c.line << '"';
    }
    EXPECT_EQ(V4WordList::parseRules("a = b\n# c = d\nc=d\n"),
              (std::vector<Rule>{{0, "a", "b"}, {2, "c", "d"}}))
        << "the line index counts every line";
}

TEST(V4WordListTest,
     SettingAReplacementRewritesTheFirstRuleOfItsSourceElseAppendsAfterTheTrailingBlankLines) {
    struct Case {
        std::string source;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"BTW", "btw = bye\n", "BTW = by the way\n"},
        {"new", "a = b\n\n  \t\n", "a = b\nnew = by the way"},
        {"btw", "# btw = old\n", "# btw = old\nbtw = by the way"},
        {"Btw", "x = y\nbtw = one\nBTW = two", "x = y\nBtw = by the way\nBTW = two"},
        {"btw", "", "btw = by the way"},
        {"a", "a =\nb = c", "a =\nb = c\na = by the way"}, // "a =" is no rule
    };
    for (const Case& c : cases) {
        EXPECT_EQ(V4WordList::settingReplacement(c.source, "by the way", c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace marlet
