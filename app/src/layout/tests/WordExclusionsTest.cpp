#include "layout/tests/WordTestsFixture.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Kind = LayoutWordExclusionOutcome::Kind;

class WordExclusionsTest : public testing::WordTestsFixture {
protected:
    int changes = 0;
    platform::NotificationCenter::Token token = platform::NotificationCenter::defaultCenter().observe(
        std::string(LayoutWordData::wordExclusionsDidChange), [this](const auto&) { ++changes; });

    std::vector<std::string> stored() {
        return platform::Defaults::standard()
            .stringArray(std::string(LayoutWordData::EXC_KEY))
            .value_or(std::vector<std::string>{});
    }
};

TEST_F(WordExclusionsTest, OutcomesOfOfferedWords) {
    std::vector<LayoutWordExclusionOutcome> outcomes =
        words.addWordExceptionsFromText(" Qwerty, abc json qwerty x1y2 ");
    EXPECT_THAT(outcomes, ElementsAre(LayoutWordExclusionOutcome{Kind::added, "qwerty"},
                                      LayoutWordExclusionOutcome{Kind::tooShort, "abc"},
                                      LayoutWordExclusionOutcome{Kind::builtIn, "json"},
                                      LayoutWordExclusionOutcome{Kind::alreadyThere, "qwerty"},
                                      LayoutWordExclusionOutcome{Kind::notAWord, "x1y2"}));
    EXPECT_EQ(changes, 1);
    EXPECT_THAT(stored(), ElementsAre("qwerty"));
    EXPECT_TRUE(words.isExceptionWord("qwerty"));
    // A word too short for the list is protected in the personal dictionary instead.
    EXPECT_TRUE(PersonalDictionary::contains("abc"));

    EXPECT_EQ(words.forgetWordException("QWERTY"), "qwerty");
    EXPECT_EQ(words.forgetWordException("qwerty"), std::nullopt);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(words.isExceptionWord("qwerty"));
}

// A refused word counts as protected once the personal dictionary holds it, whether it was added now
// (with the protection line) or was there already (silently).
TEST_F(WordExclusionsTest, ProtectionAnswersWhetherThePersonalDictionaryHoldsTheWord) {
    struct Case {
        LayoutWordExclusionOutcome outcome;
        bool protects;
        std::size_t protectionLines;
    };
    for (const Case& c : std::vector<Case>{
             {{Kind::tooShort, "abc"}, true, 1},
             {{Kind::tooShort, "abc"}, true, 1}, // already held: no second line
             {{Kind::twinIsAWord, "ghbdtn"}, true, 2},
             {{Kind::tooShort, "x"}, false, 2}, // too short for the personal dictionary too
             {{Kind::notAWord, "x1y2"}, false, 2},
             {{Kind::added, "qwerty"}, false, 2},
         }) {
        EXPECT_EQ(words.protectRefusedWord(c.outcome), c.protects) << c.outcome.word;
        EXPECT_EQ(logLinesStarting("layout: word ").size(), c.protectionLines) << c.outcome.word;
    }
    EXPECT_TRUE(PersonalDictionary::contains("ghbdtn"));
    EXPECT_FALSE(PersonalDictionary::contains("qwerty"));
}

TEST_F(WordExclusionsTest, AWordHasFourToThirtyTwoLettersCountedAsCharacters) {
    std::string latin32(32, 'q');
    std::string cyrillic32;
    for (int i = 0; i < 32; ++i) {
        cyrillic32 += "ж";
    }
    std::vector<LayoutWordExclusionOutcome> outcomes = words.addWordExceptionsFromText(
        "zxcv " + latin32 + " " + latin32 + "q " + cyrillic32 + " " + cyrillic32 + "ж");
    EXPECT_THAT(outcomes, ElementsAre(LayoutWordExclusionOutcome{Kind::added, "zxcv"},
                                      LayoutWordExclusionOutcome{Kind::added, latin32},
                                      LayoutWordExclusionOutcome{Kind::notAWord, latin32 + "q"},
                                      LayoutWordExclusionOutcome{Kind::added, cyrillic32},
                                      LayoutWordExclusionOutcome{Kind::notAWord, cyrillic32 + "ж"}));
}

TEST_F(WordExclusionsTest, TheListHoldsAtMostFiveHundredWords) {
    platform::Defaults::Array held;
    for (std::size_t i = 0; i < 499; ++i) {
        held.push_back("word" + std::string(1, static_cast<char>('a' + i / 26 % 26)) +
                       static_cast<char>('a' + i % 26));
    }
    ASSERT_TRUE(platform::Defaults::standard().set(std::string(LayoutWordData::EXC_KEY), held));
    EXPECT_EQ(words.learnManualWordException("lastone").kind, Kind::added);
    EXPECT_EQ(words.learnManualWordException("overflowing").kind, Kind::listFull);
    EXPECT_EQ(stored().size(), 500u);
    EXPECT_TRUE(PersonalDictionary::contains("overflowing"));
}

TEST_F(WordExclusionsTest, StoredWordsOfTheWrongShapeAreDroppedAtLoad) {
    std::string longest(32, 'z');
    ASSERT_TRUE(platform::Defaults::standard().set(
        std::string(LayoutWordData::EXC_KEY),
        platform::Defaults::Array{"qwerty", "abc", "two words", longest, longest + "z"}));
    EXPECT_THAT(words.sortedWordExceptions(), ElementsAre("qwerty", longest));
    EXPECT_THAT(stored(), ::testing::UnorderedElementsAre("qwerty", longest));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(logCount("layout: removed 3 stored exceptions (shorter than four letters or not a word)"), 1);
}

} // namespace
} // namespace marlet
