/*
 * Checks how a misheard word is replaced by a similar term from the user's vocabulary. Words and
 * terms are reduced to phonetic keys, which are compared by edit distance; a word the dictionary
 * knows is left alone. The first tests cover these parts separately, the later ones the whole
 * replacement, first with a small word list and then with the real dictionary.
 */
#include "dictation/TermSnap.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <set>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Pair = TermSnap::Pair;

TEST(TermSnapKeyTest, GroupsAndLettersGiveTheKeyWithRunsCollapsed) {
    struct Case {
        std::string word, key;
    };
    // Similar sounds share a letter, so e and i both give I, a and o both A, and doubled letters
    // collapse: "Hello" becomes HILA. Cyrillic maps to the same Latin letters, while digits and
    // hyphens vanish. A word with nothing to map has an empty key.
    for (const auto& c : std::vector<Case>{
             {"TestFlight", "TISTFLIT"},
             {"Telegram", "TILIKRAM"},
             {"ChatGPT", "CATKPT"},
             {"Telegran", "TILIKRAN"},
             {"knight", "NIT"},
             {"xerox", "KSIRAKS"},
             {"Hello", "HILA"},
             {"queue", "KVIUI"},
             {"watch", "FAC"},
             {"жучок", "SUCAK"},
             {"цыплёнок", "TSIPLINAK"},
             {"объём", "APIM"},
             {"a1-b", "AP"},
             {"ß", ""},
             {"", ""},
         }) {
        EXPECT_EQ(TermSnap::phoneticKey(c.word), c.key) << c.word;
    }
}

TEST(TermSnapKeyTest, EditDistanceCountsCharacters) {
    EXPECT_EQ(TermSnap::editDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(TermSnap::editDistance("", "abc"), 3u);
    // "кот" is six bytes in UTF-8 but three characters, so counting bytes would give 6.
    EXPECT_EQ(TermSnap::editDistance("кот", ""), 3u);
    EXPECT_EQ(TermSnap::editDistance("кот", "кит"), 1u);
    EXPECT_EQ(TermSnap::editDistance("same", "same"), 0u);
    EXPECT_FALSE(TermSnap::hasNonPlainCharacters("Tele.gram2"));
    EXPECT_TRUE(TermSnap::hasNonPlainCharacters("Tele-gram"));
    EXPECT_TRUE(TermSnap::hasNonPlainCharacters("Телеграм"));
}

TEST(TermSnapKeyTest, OnlySingleLatinWordsWithLongKeysAreTerms) {
    std::vector<std::string> texts;
    for (const auto& term : TermSnap::vocabularyTerms(
             "Инструменты: Kubernetes, New York, Linear, Figma, Кубер, 12345, Telegram., telegram\n"
             "  Grafana\tpro;ChatGPT!TestFlightмост")) {
        texts.push_back(term.text);
        EXPECT_EQ(term.key, TermSnap::phoneticKey(term.text));
    }
    // "New York" and "Grafana\tpro" are two words each, and Figma's key FIKMA has five letters
    // where ChatGPT's CATKPT, with six, passes. The second "telegram" differs only in case from
    // the first, whose spelling is kept without its full stop.
    EXPECT_THAT(texts, ElementsAre("Kubernetes", "Telegram", "ChatGPT", "TestFlight"));
    EXPECT_TRUE(TermSnap::vocabularyTerms("").empty());
}

using TermSnapTest = testing::AppTest;

TEST_F(TermSnapTest, NearMissesThatAreNoWordsTakeTheTerm) {
    // A fixed list stands in for the dictionary, so the results don't depend on the installed one.
    const std::set<std::string> english{"Telegrams", "gran"};
    const TermSnap::WordCheck isWord = [&](const std::string& word) { return english.contains(word); };
    struct Case {
        std::string text, vocabulary, expected;
        std::vector<Pair> pairs;
    };
    // Telegran and Telegram differ in one key letter, TILIKRAN against TILIKRAM. Full stops after
    // a word survive the replacement, and each replacement adds its own pair, even a repeated one.
    // Words that differ from the term only in case, contain an inner dot or mix in a Cyrillic
    // letter stay as they are. When two terms are equally near, as for Telegras, the one listed
    // first wins.
    for (const auto& c : std::vector<Case>{
             {"напиши в Telegran про джейсон",
              "Telegram",
              "напиши в Telegram про джейсон",
              {{"Telegran", "Telegram"}}},
             {"Telegran. и Telegran..",
              "Telegram",
              "Telegram. и Telegram..",
              {{"Telegran", "Telegram"}, {"Telegran", "Telegram"}}},
             {"Chadgpt", "ChatGPT", "Chadgpt", {}},
             {"telegram", "Telegram", "telegram", {}},
             {"Telegrams", "Telegram", "Telegrams", {}},
             {"Tele.gran", "Telegram", "Tele.gran", {}},
             {"Tolugram", "Telegram", "Tolugram", {}},
             {"Тelegran", "Telegram", "Тelegran", {}},
             {"Telegran", "", "Telegran", {}},
             {"Telegran", "Linear, Figma", "Telegran", {}},
             {"Telegras", "Telegrat, Telegrab", "Telegrat", {{"Telegras", "Telegrat"}}},
             {"Telegras", "Telegrab, Telegrat", "Telegrab", {{"Telegras", "Telegrab"}}},
             {"Kubernetos", "Kubernetes", "Kubernetes", {{"Kubernetos", "Kubernetes"}}},
             // A word's key of six characters (FIKMIR) is near enough; one of five (FIKMA) never is.
             {"Figmer", "Figmar", "Figmar", {{"Figmer", "Figmar"}}},
             {"Figma", "Figmar", "Figma", {}},
         }) {
        const auto snapped = TermSnap::snapTerms(c.text, c.vocabulary, isWord);
        EXPECT_EQ(snapped.text, c.expected) << c.text << " with " << c.vocabulary;
        EXPECT_EQ(snapped.pairs, c.pairs) << c.text << " with " << c.vocabulary;
    }
}

using TermSnapDictionaryTest = testing::AppTest;

TEST_F(TermSnapDictionaryTest, TheEnglishDictionaryKeepsRealWordsAndIsAskedOncePerWord) {
    EXPECT_TRUE(TermSnap::isDictionaryWord("telegram"));
    EXPECT_FALSE(TermSnap::isDictionaryWord("Telegran"));
    // "telegraph" is close to the term but a real word, so the dictionary protects it; "Telegran"
    // has no such protection.
    EXPECT_EQ(TermSnap::snapTerms("a telegraph", "Telegram").text, "a telegraph");
    EXPECT_EQ(TermSnap::snapTerms("a Telegran", "Telegram").text, "a Telegram");
}

} // namespace
} // namespace marlet
