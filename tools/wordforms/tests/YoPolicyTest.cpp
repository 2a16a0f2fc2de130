#include "tools/wordforms/YoPolicy.hpp"

#include "wordforms/Alphabet.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::vector<std::string> words(const std::set<std::string>& keys) {
    std::vector<std::string> decoded;
    for (const auto& key : keys) {
        decoded.push_back(fst::enc::decode(key));
    }
    return decoded;
}

TEST(YoPolicyTest, SplitsOffYeLinesWithTheFlagsOfTheirYoTwin) {
    YoPolicy policy({"небо"});
    auto parts = policy.split({"ёлка/I", "елка/I", "шлём", "шлем/K", "нёбо/J", "небо/J", "весло/J", "ведро/J",
                               "всё", "все", "утончённый/ASX", "утонченный/AXASX"});
    EXPECT_THAT(parts.spellings, UnorderedElementsAre("елка/I", "все", "утонченный/AXASX"));
    EXPECT_THAT(parts.words, UnorderedElementsAre("ёлка/I", "шлём", "шлем/K", "нёбо/J", "небо/J", "весло/J",
                                                  "ведро/J", "всё", "утончённый/ASX"));
}

TEST(YoPolicyTest, KeepsYoFormsAndYeFormsThatAreWordsOfTheirOwn) {
    auto kept = YoPolicy::select(
        // The words part: ё-forms, a genuine е-form (весла from весло), an artefact (бельёа) and
        // a ё-form whose е-writing only the spelling part produces.
        {"Ёлка", "ёлки", "вёсла", "весла", "бельё", "бельёа", "идёт", "Word"},
        // The spelling part: е-writings, one of them also produced above, and a form no ё-form
        // writes (острии).
        {"елка", "елки", "весла", "белье", "идет", "острии"});
    EXPECT_THAT(words(kept), ElementsAre("бельё", "весла", "вёсла", "идёт", "острии", "ёлка", "ёлки"));
}

} // namespace
} // namespace marlet::tools
