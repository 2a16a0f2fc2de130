/*
 * Checks which texts count as nothing but hesitation.
 */
#include "dictation/SpeechWords.hpp"

#include <gmock/gmock.h>

namespace marlet::testing {
namespace {

TEST(SpeechWordsTest, HesitationOnlyTakesWordsBetweenWhiteSpace) {
    struct Case {
        std::string text;
        bool hesitation;
    } cases[] = {
        {"ээ", true},     {"Эмм, мм...", true}, {"hmm uh", true}, {"э-м", true},   {"мм ...", true},
        {"мм да", false}, {"mmmh", false},      {"", false},      {"  \n", false}, {"э1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpeechWords::isHesitationOnly(c.text), c.hesitation) << c.text;
    }
}

} // namespace
} // namespace marlet::testing
