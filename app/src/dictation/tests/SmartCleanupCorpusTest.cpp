/*
 * Runs each protected scenario through the cleanup engine directly and then the whole corpus
 * through the self-test evaluator, so both ways of judging must agree.
 */
#include "dictation/SmartCleanupScenarioCorpus.hpp"
#include "dictation/SmartCleanupSelfTestEvaluator.hpp"
#include "dictation/tests/SmartCleanupFixture.hpp"

namespace marlet::testing {
namespace {

using Reason = SmartCleanupEvaluationFailure::Reason;

class SmartCleanupCorpusTest : public SmartCleanupTest {};

TEST_F(SmartCleanupCorpusTest, EveryProtectedScenarioPassesWithAllSkills) {
    const auto corpus = SmartCleanupScenarioCorpus::protectedScenarios();
    ASSERT_EQ(corpus.size(), 302u);
    for (const auto& scenario : corpus) {
        auto result = engine(scenario.input, scenario.mode);
        EXPECT_EQ(result.text, scenario.expected) << scenario.id;
        // Cleaning text that is already clean must change nothing, so a second pass can do no
        // harm.
        EXPECT_EQ(engine(result.text, scenario.mode).text, result.text)
            << scenario.id << " is not idempotent";
        // Literal mode must return the input untouched, even where the scenario's own mode would
        // edit it.
        EXPECT_EQ(engine(scenario.input, SmartCleanupMode::literal).text, scenario.input) << scenario.id;
    }
    auto report =
        SmartCleanupSelfTestEvaluator{}.evaluate(corpus, SmartCleanupSkillRegistry::defaultSkills());
    EXPECT_EQ(report.passedCount, 302);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(report.coveredSkills, SmartCleanupSkillRegistry::defaultSkills());
    // The two kinds add up to the corpus: 32 + 270 = 302.
    EXPECT_EQ(report.builtInCount, 32);
    EXPECT_EQ(report.generatedCount, 270);
}

} // namespace
} // namespace marlet::testing
