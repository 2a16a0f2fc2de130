/*
 * Checks the user's replacement rules from their text form to their effect: lines are parsed into
 * rules, one rule is applied to a text, and saved rules are applied together.
 */
#include "dictation/TextReplacements.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using TextReplacementsTest = testing::AppTest;
using Rule = TextReplacements::Rule;

TEST_F(TextReplacementsTest, LinesBecomeRulesInOrder) {
    // The first "=" divides a line, so "a = b = c" keeps "b = c" as its replacement. An empty
    // right side is a valid rule that deletes the phrase, while a line without a left side or
    // without "=" is dropped.
    EXPECT_EQ(TextReplacements::parse(
                  "# names\nджи пи ти = GPT\r\n\n  ну вот =\t\na = b = c\n= x\nabc\n  # note = no"),
              (std::vector<Rule>{{"джи пи ти", "GPT"}, {"ну вот", ""}, {"a", "b = c"}}));
}

TEST_F(TextReplacementsTest, RulesMatchWholePhrasesAcrossSeparators) {
    struct Case {
        Rule rule;
        std::string text, result;
    };
    // Commas, full stops, spaces or nothing may stand between the words of a phrase, but not
    // hyphens. A rule written with a capital matches only that case; a lowercase one matches both.
    // "+" and "$5\\1" are plain text, not pattern syntax.
    for (const auto& c : std::vector<Case>{
             {{"джи пи ти", "GPT"}, "Открой джи пи ти", "Открой GPT"},
             {{"джи пи ти", "GPT"}, "джи, пи. ти и джипити", "GPT и GPT"},
             {{"джи пи ти", "GPT"}, "джи-пи-ти", "джи-пи-ти"},
             {{"джи пи ти", "GPT"}, "джи пи тишина", "джи пи тишина"},
             {{"Питер", "Санкт-Петербург"}, "Питер и питер", "Санкт-Петербург и питер"},
             {{"питер", "Санкт-Петербург"}, "Питер и питер", "Санкт-Петербург и Санкт-Петербург"},
             {{"a+b", "a plus b"}, "so a+b and aab", "so a plus b and aab"},
             {{"цена", "$5\\1"}, "цена", "$5\\1"},
             {{"ну вот", ""}, "ну вот и всё", " и всё"},
         }) {
        EXPECT_EQ(TextReplacements::apply(c.rule, c.text), c.result) << c.rule.from << " in " << c.text;
    }
}

TEST_F(TextReplacementsTest, SavedRulesApplyInChainFromTheNextText) {
    EXPECT_EQ(TextReplacements::applyAll("кот"), "кот");
    TextReplacements::save("# only a comment\n\n");
    TextReplacements::save("кот = пёс\nпёс = волк");
    // Each rule works on the result of the one before: "кот" becomes "пёс", then "волк".
    EXPECT_EQ(TextReplacements::applyAll("кот"), "волк");
    EXPECT_EQ(TextReplacements::storedText(), "кот = пёс\nпёс = волк");
    EXPECT_THAT(logLinesStarting("Post-recognition"),
                ::testing::ElementsAre("Post-recognition replacements: 0 rules",
                                       "Post-recognition replacements: 2 rules"));
}

} // namespace
} // namespace marlet
