/*
 * Checks the step that lowers sentence-start capitals which the corrected text has and the person
 * did not type, when the setting forbids them. It compares the person's text with the corrected
 * one word by word; the word splitter and the sentence-start test it can be read against are
 * checked alone at the end. The setting is stored in the defaults, and its setter logs while a
 * direct write does not, so the tests choose the way of writing by what they expect in the log.
 */
#include "polish/PolishSentenceCase.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PolishSentenceCaseTest : public testing::AppTest {
protected:
    // The prefix matches both the lines of the switch and the line that counts lowered words, so a
    // test that uses both would see them together.
    static std::vector<std::string> lines() { return logLinesStarting("polish: sentence-start"); }
};

TEST_F(PolishSentenceCaseTest, AbsentOrNotBooleanAllowsCapitalsAndChangesNothing) {
    EXPECT_TRUE(PolishSentenceCase::isEnabled());
    EXPECT_EQ(PolishSentenceCase::apply("hello world. how are you", "Hello world. How are you"),
              "Hello world. How are you");
    // A stored string is not a boolean and reads like a missing key, which leaves capitals
    // allowed.
    ASSERT_TRUE(platform::Defaults::standard().set(PolishSentenceCase::key, std::string("maybe")));
    EXPECT_TRUE(PolishSentenceCase::isEnabled());
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(PolishSentenceCaseTest, TheSwitchIsStoredAndLogged) {
    PolishSentenceCase::setEnabled(false);
    EXPECT_FALSE(PolishSentenceCase::isEnabled());
    PolishSentenceCase::setEnabled(true);
    EXPECT_TRUE(PolishSentenceCase::isEnabled());
    EXPECT_THAT(lines(), ElementsAre("polish: sentence-start capital off (by the person in Settings)",
                                     "polish: sentence-start capital on (by the person in Settings)"));
}

struct CaseRow {
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* name;
    std::string person;
    std::string corrected;
    std::string result;
    // The number of words put back to lower case, as the log line reports it; 0 means no line at
    // all.
    int lowered;
};

class PolishSentenceCaseRows : public PolishSentenceCaseTest,
                               public ::testing::WithParamInterface<CaseRow> {};

TEST_P(PolishSentenceCaseRows, LowersOnlyInventedSentenceStartCapitals) {
    const auto& row = GetParam();
    // Written directly, because setEnabled would add its own line under the prefix that lines()
    // collects and the exact match below would fail.
    ASSERT_TRUE(platform::Defaults::standard().set(PolishSentenceCase::key, false));
    EXPECT_EQ(PolishSentenceCase::apply(row.person, row.corrected), row.result);
    if (row.lowered > 0) {
        EXPECT_THAT(lines(), ElementsAre("polish: sentence-start capitals off — kept lowercase " +
                                         std::to_string(row.lowered)));
    } else {
        EXPECT_THAT(lines(), IsEmpty());
    }
}

// A capital is lowered only when the word starts a sentence and its counterpart in the person's
// text is lower case. In "Hello. Big world" the first word pairs with "hello" and is lowered, but
// "Big" has no counterpart and stays, so the count is 1. A single replaced word still pairs: "teh"
// and "The" give "the". "Go" and the "Start" after a comma stay because they do not start a
// sentence, even though the person wrote them small.
INSTANTIATE_TEST_SUITE_P(
    Table, PolishSentenceCaseRows,
    ::testing::Values(CaseRow{"BothSentences", "hello world. how are you", "Hello world. How are you",
                              "hello world. how are you", 2},
                      CaseRow{"PersonsCapitalsStay", "I met Anna. she left", "I met Anna. She left",
                              "I met Anna. she left", 1},
                      CaseRow{"PunctuationStays", "ok so", "Ok, so", "ok, so", 1},
                      CaseRow{"SingleSubstitutionPaired", "ok. teh dog", "Ok. The dog", "ok. the dog", 2},
                      CaseRow{"AfterAFullStopAndAQuote", "end. «start", "End. «Start", "end. «start", 2},
                      CaseRow{"AfterACommaStays", "end, start", "end, Start", "end, Start", 0},
                      CaseRow{"AfterALineFeed", "one\ntwo", "one\nTwo", "one\ntwo", 1},
                      CaseRow{"AfterACarriageReturn", "one\rtwo", "one\rTwo", "one\rtwo", 1},
                      CaseRow{"AfterBoth", "one\r\ntwo", "one\r\nTwo", "one\r\ntwo", 1},
                      CaseRow{"InsertedWordKeepsItsCapital", "hello. world", "Hello. Big world",
                              "hello. Big world", 1},
                      CaseRow{"MidSentenceCapitalStays", "we use go", "We use Go", "we use Go", 1},
                      CaseRow{"EmptyPerson", "", "Hello", "Hello", 0},
                      CaseRow{"AnswerWithoutWords", "hello", "...", "...", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PolishSentenceStart, OpeningMarksAndWhiteSpaceAreSkipped) {
    const auto at = [](std::string_view text, std::string_view word) {
        // The word's begin is used as an index into these graphemes, so both must come from the
        // same text.
        const auto chars = platform::Text::graphemes(text);
        for (const auto& w : PolishSentenceCase::words(text)) {
            if (w.lower == word) {
                return PolishSentenceCase::isSentenceStart(chars, w.begin);
            }
        }
        // Without this a misspelt word would return false and quietly satisfy an EXPECT_FALSE.
        ADD_FAILURE() << word;
        return false;
    };
    EXPECT_TRUE(at("Hi. «okay", "okay"));
    EXPECT_FALSE(at("a — (b", "b"));
    EXPECT_FALSE(at("a: b", "b"));
    // Nothing but white space and opening marks precedes the word, so it counts as the start of
    // the text.
    EXPECT_TRUE(at("  (« b", "b"));
    EXPECT_TRUE(at("wait… next", "next"));
    EXPECT_TRUE(at("b", "b"));
}

TEST(PolishSentenceWords, RunsOfLettersDigitsAndApostrophes) {
    std::vector<std::string> lowers;
    // Straight and curly apostrophes hold a word together, while the hyphen divides "stop-2" into
    // two words.
    for (const auto& w : PolishSentenceCase::words("Don’t stop-2 rock'n'roll")) {
        lowers.push_back(w.lower);
    }
    EXPECT_THAT(lowers, ElementsAre("don’t", "stop", "2", "rock'n'roll"));
}

} // namespace
} // namespace marlet
