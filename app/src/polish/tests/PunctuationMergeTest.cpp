/*
 * Checks how a model's version of a text is merged into what the person typed: the person's words
 * stay, while punctuation, capitals, ё, hyphens and splits are taken over where the options allow
 * it. Most rules stand as rows of one table, and each row goes through the same merge() call and
 * is compared by text, number of refused words and whether the merge was applied at all. The tests
 * after it take the steps of a merge one by one: finding words, pairing them, recognising a ё
 * repair and classing the characters between words. No state is shared, so rows and tests can run
 * in any order.
 */
#include "polish/PunctuationMerge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace marlet {
namespace {

using PunctuationMerge::Options;

// With keepAuthorMarks the person's "ура! мы" keeps its exclamation mark against the model's full
// stop, and a question mark the person did not type is refused. The transcript options take both.
constexpr Options typing{.keepAuthorMarks = true, .allowYo = true, .splitGlued = false};
// Without ё a word that differs only in it stays and counts as refused, but a join is still taken
// with the letter put back: "все таки" becomes "все-таки" and nothing counts as refused.
constexpr Options typingNoYo{.keepAuthorMarks = true, .allowYo = false, .splitGlued = false};
constexpr Options transcript{.keepAuthorMarks = false, .allowYo = true, .splitGlued = false};
// Splitting turns "вкачестве примера" into "в качестве примера", but only when another word
// follows: "вкачестве" alone stays whole and counts as one refusal.
constexpr Options splitting{.keepAuthorMarks = true, .allowYo = true, .splitGlued = true};

// A dictionary of four words. "шол" is missing on purpose of the rules: a repair needs the
// person's word to be unknown and the model's to be known. "шел" is listed so that a known word
// can be seen to stay.
bool knownWord(std::string_view word) {
    static const std::set<std::string, std::less<>> known{"шёл", "шел", "ещё", "привет"};
    return known.contains(word);
}

struct MergeCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of ASCII
    // letters and digits.
    const char* name;
    std::string person;
    std::string model;
    Options options;
    bool yoRepair; // pass the ё-class repair test
    bool anyWord;  // pass a test that lets every word change
    std::string text;
    // Counts refused word changes only. A refused mark, a word the model dropped and a word it
    // inserted all leave this at 0.
    int rejected;
    // False when the merge gives up and returns the person's text untouched. It stays true when
    // every single change was refused and the text happens to be the same.
    bool applied;
};

class PunctuationMergeCases : public ::testing::TestWithParam<MergeCase> {};

TEST_P(PunctuationMergeCases, MergesOnlyWhatTheRulesAllow) {
    const auto& c = GetParam();
    const PunctuationMerge::PairTest yo = [](std::string_view p, std::string_view m) {
        return PunctuationMerge::isYoClassRepair(p, m, knownWord);
    };
    const PunctuationMerge::WordTest any = [](std::string_view) { return true; };
    const auto result =
        PunctuationMerge::merge(c.person, c.model, c.anyWord ? any : PunctuationMerge::WordTest{},
                                c.yoRepair ? yo : PunctuationMerge::PairTest{}, c.options);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.rejectedWords, c.rejected);
    EXPECT_EQ(result.applied, c.applied);
}

// Decisions are made gap by gap: in "он, сказал «привет» как" the comma is taken although the
// quotes further on are refused. A full stop needs a capital after it, except after a short form
// such as "т. е.". A line break or no-break space of the person's survives a plain space from the
// model. Blanks around the text are trimmed only when the merge is applied, so " привет " comes
// back unchanged for an empty model text.
INSTANTIATE_TEST_SUITE_P(
    Table, PunctuationMergeCases,
    ::testing::Values(
        MergeCase{"BlankModel", "привет мир", "   ", typing, false, false, "привет мир", 0, false},
        MergeCase{"EmptyModel", " привет ", "", typing, false, false, " привет ", 0, false},
        MergeCase{"NoPersonWords", "...", "привет.", typing, false, false, "...", 0, false},
        MergeCase{"CommaTaken", "привет как дела", "привет, как дела", typing, false, false,
                  "привет, как дела", 0, true},
        MergeCase{"TrimmedOnSuccess", "  привет как дела\n", "Привет, как дела?", transcript, false, false,
                  "Привет, как дела?", 0, true},
        MergeCase{"HyphenJoin", "кто то сказал", "кто-то сказал", typing, false, false, "кто-то сказал", 0,
                  true},
        MergeCase{"EqualWordsNeverJoined", "так так", "так-так", typing, false, false, "так так", 1, true},
        MergeCase{"JoinedWordTakesYo", "все таки", "всё-таки", typing, false, false, "всё-таки", 0, true},
        MergeCase{"JoinedWordKeepsTheCaseOfYo", "ВСЕ ТАКИ", "всё-таки", typing, false, false, "ВСЁ-ТАКИ", 0,
                  true},
        MergeCase{"QuotesAroundKept", "«привет»", "привет", typing, false, false, "«привет»", 0, true},
        MergeCase{"JoinedWordWithoutYo", "все таки", "всё-таки", typingNoYo, false, false, "все-таки", 0,
                  true},
        MergeCase{"ReplacedWordComesBack", "как дела", "как делишки", typing, false, false, "как дела", 1,
                  true},
        MergeCase{"ReplacedWordTakenWhenAllowed", "как дела", "как делишки", typing, false, true,
                  "как делишки", 0, true},
        MergeCase{"DroppedWordStays", "я очень рад", "я рад", typing, false, false, "я очень рад", 0, true},
        MergeCase{"InsertedWordLeftOut", "я рад", "я очень рад", typing, false, false, "я рад", 0, true},
        MergeCase{"YoTaken", "еще раз", "ещё раз", typing, false, false, "ещё раз", 0, true},
        MergeCase{"YoRefusedWithout", "еще раз", "ещё раз", typingNoYo, false, false, "еще раз", 1, true},
        MergeCase{"CaseRepairTaken", "москва большая", "Москва большая", typing, false, false,
                  "Москва большая", 0, true},
        MergeCase{"CaseTransferredWithoutYo", "еще Раз", "Ещё раз", typingNoYo, false, false, "Еще раз", 1,
                  true},
        MergeCase{"YoClassRepair", "он шол домой", "он шёл домой", typing, true, false, "он шёл домой", 0,
                  true},
        MergeCase{"YoClassRepairKeepsCapital", "Шол домой", "шёл домой", typing, true, false, "Шёл домой", 0,
                  true},
        MergeCase{"YoClassRepairNeedsTheTest", "он шол домой", "он шёл домой", typing, false, false,
                  "он шол домой", 1, true},
        MergeCase{"PeriodBeforeLowercaseRefused", "сказал потом", "сказал. потом", typing, false, false,
                  "сказал потом", 0, true},
        MergeCase{"PeriodAfterAbbreviation", "т е это", "т. е. это", typing, false, false, "т. е. это", 0,
                  true},
        MergeCase{"PeriodBeforeCapitalTaken", "сказал потом", "сказал. Потом", typing, false, false,
                  "сказал. Потом", 0, true},
        MergeCase{"EmDashKept", "он — врач", "он - врач", typing, false, false, "он — врач", 0, true},
        MergeCase{"AddedDashTaken", "он врач", "он — врач", typing, false, false, "он — врач", 0, true},
        MergeCase{"QuotesRefusedForTheGapOnly", "он сказал привет как", "он, сказал «привет» как", typing,
                  false, false, "он, сказал привет как", 0, true},
        MergeCase{"EllipsisRefused", "ну да", "ну… да", typing, false, false, "ну да", 0, true},
        MergeCase{"DoublePeriodRefused", "ну да", "ну.. да", typing, false, false, "ну да", 0, true},
        MergeCase{"SlashRefused", "да нет", "да / нет", typing, false, false, "да нет", 0, true},
        MergeCase{"AuthorExclamationKept", "ура! мы", "ура. мы", typing, false, false, "ура! мы", 0, true},
        MergeCase{"AddedQuestionRefused", "как дела", "как дела?", typing, false, false, "как дела", 0, true},
        MergeCase{"WithoutAuthorMarksPeriodTaken", "ура! Мы", "ура. Мы", transcript, false, false, "ура. Мы",
                  0, true},
        MergeCase{"GluedWordsKept", "и/или да", "и или, да", typing, false, true, "и/или, да", 0, true},
        MergeCase{"LineBreakSurvives", "один\nдва", "один два", typing, false, false, "один\nдва", 0, true},
        MergeCase{"AddedLineBreakRefused", "один два", "один\nдва", typing, false, false, "один два", 0,
                  true},
        MergeCase{"NoBreakSpaceSurvives", "10\u00a0руб", "10 руб", typing, false, false, "10\u00a0руб", 0,
                  true},
        MergeCase{"SplitTaken", "вкачестве примера", "в качестве примера", splitting, false, false,
                  "в качестве примера", 0, true},
        MergeCase{"SplitOff", "вкачестве примера", "в качестве примера", typing, false, false,
                  "вкачестве примера", 1, true},
        MergeCase{"LastWordNeverSplit", "вкачестве", "в качестве", splitting, false, false, "вкачестве", 1,
                  true},
        MergeCase{"LeadingTextTaken", "—привет", "— привет", typing, false, false, "— привет", 0, true},
        MergeCase{"MarkupAddedRefused", "да нет", "да * нет", typing, false, false, "да нет", 0, true},
        MergeCase{"ComposedYoEqualsDecomposed", "ещ\u0435\u0308 раз", "ещё раз", typing, false, false,
                  "ещ\u0435\u0308 раз", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PunctuationMergeTest, FailedValidationRefusesTheWholeText) {
    // Without ё the case of "Ёẞ" is carried over to "еß", and the capital of ß is "SS": the letters
    // written are no longer the person's.
    const auto result = PunctuationMerge::merge(" еß один ", "Ёẞ один", {}, {}, typingNoYo);
    EXPECT_FALSE(result.applied);
    // The blanks at both ends are still there, as a refused merge returns the input itself. Both
    // words count as refused, even "один", which is the same on both sides.
    EXPECT_EQ(result.text, " еß один ");
    EXPECT_EQ(result.rejectedWords, 2);
}

// Hyphens and apostrophes belong to a word only between its characters, so "-кто-то'" yields
// "кто-то". A digit can start a word too, as in "5'a".
TEST(PunctuationMergeTest, WordsEndAtTrailingHyphensAndStartAtLetters) {
    const auto tokens = PunctuationMerge::words("-кто-то' сказал- 5'a x");
    std::vector<std::string> words;
    for (const auto& t : tokens) {
        words.push_back(t.word);
    }
    EXPECT_THAT(words, ::testing::ElementsAre("кто-то", "сказал", "5'a", "x"));
    EXPECT_EQ(tokens[0].begin, 1u);
    // The end is exclusive and counted in characters: six from 1 give 7, where bytes of UTF-8
    // would give 12.
    EXPECT_EQ(tokens[0].end, 7u);
}

// The map has one entry per word of the person, holding the index of the model's word or nothing.
// "очень" has no partner, while "вам" and "тебе" are paired although they differ, so that the
// merge can judge them as a replacement.
TEST(PunctuationMergeTest, AlignmentSubstitutesWhereBothSidesHaveAWord) {
    const auto map = PunctuationMerge::align({"я", "очень", "рад", "вам"}, {"Я", "рад", "тебе"});
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[0], 0u);
    EXPECT_FALSE(map[1].has_value());
    EXPECT_EQ(map[2], 1u);
    EXPECT_EQ(map[3], 2u);
}

TEST(PunctuationMergeTest, YoClassRepairNeedsAnUnknownWordAndAKnownOne) {
    EXPECT_TRUE(PunctuationMerge::isYoClassRepair("шол", "шёл", knownWord));
    EXPECT_FALSE(PunctuationMerge::isYoClassRepair("шел", "шёл", knownWord)) << "the person's word is known";
    EXPECT_FALSE(PunctuationMerge::isYoClassRepair("шёл", "шёл", knownWord));
    EXPECT_FALSE(PunctuationMerge::isYoClassRepair("шал", "шёл", knownWord)) << "not one ё-class";
    // The key ignores case and treats ё and о alike; "шал" fails above because а is in another
    // class.
    EXPECT_EQ(PunctuationMerge::yoClassKey("Ёлка"), PunctuationMerge::yoClassKey("олка"));
}

TEST(PunctuationMergeTest, MergeablePunctuationAndSeparatorClasses) {
    for (std::string_view c : {" ", "\t", ",", "—", "«", ":", "¿", "、"}) {
        EXPECT_TRUE(PunctuationMerge::isMergeablePunctuation(c)) << c;
    }
    // A line break and a no-break space are not mergeable, unlike a space or tab, so a gap holding
    // one cannot be treated as plain blanks.
    for (std::string_view c : {"\n", "\u00a0", "*", "@", "a", "+", "\U0001F600"}) {
        EXPECT_FALSE(PunctuationMerge::isMergeablePunctuation(c)) << c;
    }
    // Variants of a mark share one class, so the minus sign counts as a hyphen and a low quote as
    // a straight one. A comma has no class at all.
    EXPECT_EQ(PunctuationMerge::separatorClass("−"), "-");
    EXPECT_EQ(PunctuationMerge::separatorClass("„"), "\"");
    EXPECT_EQ(PunctuationMerge::separatorClass(";"), ";");
    EXPECT_EQ(PunctuationMerge::separatorClass(","), std::nullopt);
}

} // namespace
} // namespace marlet
