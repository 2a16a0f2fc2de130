/*
 * Checks spelling at two levels: through SpellChecker, which puts its questions to a separate
 * service process, and through answerSpellRequest, which handles the same request lines in this
 * process. Ranges are a location and a length in UTF-16 units, and an empty range means that
 * nothing misspelled was found. The process tests build their own SpellChecker, so that they
 * control when its service starts and dies.
 */
#include "platform/desktop/spelling/SpellServiceAnswer.hpp"
#include "platform/desktop/spelling/SpellServiceProtocol.hpp"
#include "tests/support/DesktopTest.hpp"

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

using SpellCheckerTest = testing::DesktopTest;

TEST_F(SpellCheckerTest, TheSpellCheckerFindsMisspelledWordsInUTF16AndGuesses) {
    SpellChecker& spelling = desktop.spellChecker();
    auto languages = spelling.availableLanguages();
    ASSERT_NE(std::find(languages.begin(), languages.end(), "en_US"), languages.end());
    ASSERT_NE(std::find(languages.begin(), languages.end(), "ru_RU"), languages.end());
    struct Case {
        std::string text;
        std::string language;
        SpellChecker::Range expected;
    };
    // The emoji takes two UTF-16 units, so "weathr" starts at 2 + 1 + 4 = 7. Cyrillic letters take
    // one each: "дила" starts at 6 + 1 + 3 + 1 = 11. A language without a dictionary yields an
    // empty range, just as correct text does.
    const std::vector<Case> cases = {
        {"the weather is nice", "en_US", {}},
        {"😀 the weathr isn't nice", "en_US", {7, 6}},
        {"привет как дила", "ru_RU", {11, 4}},
        {"ghbdtn", "ru_RU", {0, 6}},
        {"hello", "xx_XX", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spelling.checkSpelling(c.text, 0, c.language, false), c.expected) << c.text;
    }
    // Starting at 3, inside the only misspelled word, finds nothing up to the end; with wrapping
    // the search returns to the beginning and reports the whole word.
    EXPECT_EQ(spelling.checkSpelling("weathr is fine", 3, "en_US", false), SpellChecker::Range{});
    EXPECT_EQ(spelling.checkSpelling("weathr is fine", 3, "en_US", true), (SpellChecker::Range{0, 6}));
    auto guesses = spelling.guesses("weathr", {0, 6}, "en_US");
    EXPECT_NE(std::find(guesses.begin(), guesses.end(), "weather"), guesses.end());
}

TEST_F(SpellCheckerTest, TheDictionariesLiveInAServiceThatStartsOnTheFirstQuestionAndAgainAfterItDied) {
    SpellChecker spelling;
    EXPECT_FALSE(spelling.serviceProcess()) << "nothing starts before a question";
    EXPECT_EQ(spelling.checkSpelling("weathr", 0, "en_US", false), (SpellChecker::Range{0, 6}));
    const auto first = spelling.serviceProcess();
    ASSERT_TRUE(first);
    // The service gets no chance to shut down or tell its client. The next question on the same
    // object must still be answered, by a process with another pid.
    ASSERT_EQ(::kill(*first, SIGKILL), 0);
    EXPECT_EQ(spelling.checkSpelling("the weathr", 0, "en_US", false), (SpellChecker::Range{4, 6}));
    const auto second = spelling.serviceProcess();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    const auto guesses = spelling.guesses("weathr", {0, 6}, "en_US");
    EXPECT_NE(std::find(guesses.begin(), guesses.end(), "weather"), guesses.end());
}

TEST_F(SpellCheckerTest, WithoutItsServiceEveryWordCountsAsKnownAndNothingIsGuessed) {
    // The dictionary folder is real and only the service path is bad, which separates what needs
    // the process from what does not: the language list still works, while checks and guesses fall
    // back to empty results.
    SpellChecker spelling("/usr/share/hunspell", "/nonexistent/marlet-spell-service");
    EXPECT_EQ(spelling.checkSpelling("weathr", 0, "en_US", false), SpellChecker::Range{});
    EXPECT_TRUE(spelling.guesses("weathr", {0, 6}, "en_US").empty());
    EXPECT_FALSE(spelling.serviceProcess());
    EXPECT_FALSE(spelling.availableLanguages().empty()) << "the installed languages are read here";
}

// Offsets count UTF-16 units on both sides; a request the service cannot read gets a refusal
// line, never silence.
TEST(SpellServiceAnswerTest, RequestsRoundTripAndUnreadableOnesAreRefused) {
    SpellDictionaries dictionaries("/usr/share/hunspell");
    const std::string text = "😀 it weathr";
    // Here the word starts at 2 + 1 + 3 = 6. The second check begins at 9, in the middle of the
    // word, and gets back to it by wrapping.
    EXPECT_EQ(SpellServiceProtocol::readRange(
                  answerSpellRequest(dictionaries, SpellServiceProtocol::checkRequest(text, 0, "en_US", false))),
              (SpellRange{6, 6}));
    EXPECT_EQ(SpellServiceProtocol::readRange(
                  answerSpellRequest(dictionaries, SpellServiceProtocol::checkRequest(text, 9, "en_US", true))),
              (SpellRange{6, 6}));
    const auto guesses = SpellServiceProtocol::readGuesses(
        answerSpellRequest(dictionaries, SpellServiceProtocol::guessesRequest(text, {6, 6}, "en_US")));
    ASSERT_TRUE(guesses);
    EXPECT_NE(std::find(guesses->begin(), guesses->end(), "weather"), guesses->end());
    // In order: no JSON at all, no text, text as a plain string instead of a $data object, no
    // start, a location without a length, and an unknown op. Both readers must reject each answer,
    // so a refusal cannot pass for an empty range or an empty list of guesses.
    for (const std::string request :
         {"not json", R"({"op":"check","language":"en_US","start":0,"wrap":false})",
          R"({"op":"check","text":"weathr","language":"en_US","start":0,"wrap":false})",
          R"({"op":"check","text":{"$data":"d2VhdGhy"},"language":"en_US","wrap":false})",
          R"({"op":"guesses","text":{"$data":"d2VhdGhy"},"language":"en_US","location":0})",
          R"({"op":"learn","text":{"$data":"d2VhdGhy"},"language":"en_US"})"}) {
        const std::string answer = answerSpellRequest(dictionaries, request);
        EXPECT_FALSE(SpellServiceProtocol::readRange(answer)) << request;
        EXPECT_FALSE(SpellServiceProtocol::readGuesses(answer)) << request;
    }
    // The readers also reject valid JSON of the wrong shape: a range without its length, and a
    // bare array in place of guesses.
    EXPECT_FALSE(SpellServiceProtocol::readRange("{\"location\":3}"));
    EXPECT_FALSE(SpellServiceProtocol::readGuesses("[]"));
}

} // namespace
} // namespace marlet::platform
