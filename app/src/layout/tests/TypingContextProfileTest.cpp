#include "layout/TypingContextProfile.hpp"

#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Evidence = TypingContextProfile::Evidence;
using EvidenceKind = Evidence::Kind;

class TypingContextProfileTest : public testing::LayoutTest {
protected:
    NgramModel::StringSet alphabet{"а", "б", "в", "г", "д", "е", "к", "л", "о", "р", "с", "т", "я", " ", "-"};
    TypingContextProfile::Frequencies counts{{"вот", 5000}, {"так", 4000}, {"стол", 600}, {"кот", 50},
                                             {"код", 49},   {"сто", 900},  {"я", 10},     {"в", 70}};
    TypingContextProfile profile;

    TypingContextProfileTest() {
        profile.language = "ru";
        profile.alphabet = &alphabet;
        profile.frequencies = &counts;
    }
};

TEST_F(TypingContextProfileTest, EvidenceOfAWordOrANearMiss) {
    struct Case {
        std::string_view typed;
        std::optional<Evidence> expected;
    };
    const Case cases[] = {
        {"Кот", Evidence{EvidenceKind::known, "кот"}},   // at the floor
        {"код", std::nullopt},                   // one below, and no frequent word one edit away
        {"стоол", Evidence{EvidenceKind::typo, "стол"}}, // deletion
        {"стал", Evidence{EvidenceKind::typo, "стол"}},  // substitution
        {"тка", Evidence{EvidenceKind::typo, "так"}},    // swap
        {"стоо", Evidence{EvidenceKind::typo, "сто"}},   // a deletion before a substitution further on ("стол")
        {"стл", Evidence{EvidenceKind::typo, "сто"}},    // every substitution before any insertion ("стол")
        {"сто1", std::nullopt},                  // not the language's letters
        {"dog", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profile.evidence(c.typed), c.expected) << c.typed;
    }
}

TEST_F(TypingContextProfileTest, TheContextHoldsOnTwoFrequentWordsOfTheRecentLanguage) {
    EXPECT_TRUE(profile.contextHolds("ru", {"вот", "так"}));
    EXPECT_FALSE(profile.contextHolds("en", {"вот", "так"}));
    EXPECT_FALSE(profile.contextHolds(std::nullopt, {"вот", "так"}));
    EXPECT_FALSE(profile.contextHolds("ru", {"вот", "код"})) << "49 is below the floor";
    // A rare one-letter word is skipped, a frequent one counts, a sign ends it.
    EXPECT_TRUE(profile.contextHolds("ru", {"я", "вот", "так"}));
    EXPECT_TRUE(profile.contextHolds("ru", {"в", "вот"}));
    EXPECT_FALSE(profile.contextHolds("ru", {"-", "вот", "так"}));
    EXPECT_FALSE(profile.contextHolds("ru", {"вот"}));
}

} // namespace
} // namespace marlet
