/*
 * Trains a small n-gram model on four anagrams and a split "don t", then checks its JSON in two
 * ways: as probability tables that sum to one, and as a model that NgramModel loads and scores
 * with.
 */
#include "tools/layout-models/NgramTrainer.hpp"

#include "layout/NgramModel.hpp"
#include "platform/foundation/Json.hpp"
#include "tests/support/TempFolder.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

NgramTrainer trained() {
    NgramTrainer trainer("abcdeilnorst", "^");
    for (auto [word, count] : {std::pair{"listen", 5.0}, {"silent", 3.0}, {"enlist", 1.0}, {"tinsel", 1.0}}) {
        trainer.add(trainer.symbols(word), count);
    }
    trainer.add(trainer.symbols("don t"), 1.0);
    return trainer;
}

TEST(NgramTrainerTest, EveryContextIsADistributionOverAllSymbolsInTheChosenBase) {
    for (double base : {2.0, 10.0}) {
        auto json = platform::parseJson(trained().modelJson({0.75, base}));
        ASSERT_TRUE(json);
        const auto& contexts = (*json)["logprob"];
        // 12 letters and 2 extra symbols make 14, and a context is a pair of them: 14 * 14 = 196.
        EXPECT_EQ(contexts.size(), 14u * 14u) << "12 letters, the space and the boundary";
        for (const auto& [context, next] : contexts.items()) {
            ASSERT_EQ(next.size(), 14u) << context;
            double sum = 0;
            for (const auto& [character, value] : next.items()) {
                // The values are logarithms in the chosen base, so raising the base to them gives
                // back probabilities.
                sum += std::pow(base, value.get<double>());
            }
            EXPECT_NEAR(sum, 1.0, 0.002) << context; // values are rounded to 4 decimals
        }
    }
}

TEST(NgramTrainerTest, TheAppLoadsTheModelAndPrefersTrainedWordsOverScrambledOnes) {
    testing::TempFolder folder;
    NgramTrainer trainer = trained();
    std::string json = trainer.modelJson({0.75, 10});
    EXPECT_EQ(json, trained().modelJson({0.75, 10})) << "the same counts give the same bytes";
    auto model = NgramModel::load(folder.write("en.json", json));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->boundary, "^");
    // Both strings have the same letters, so the gap comes from their order alone. Neither is a
    // training word.
    EXPECT_GT(*model->score("listens"), *model->score("tnsleis") + 0.5);
    EXPECT_GT(*model->score("don't"), *model->score("dnotx"));
    // The "!" is outside the trainer's alphabet and is refused, not skipped.
    EXPECT_THROW(trainer.symbols("list!"), std::invalid_argument);
}

} // namespace
} // namespace marlet::tools
