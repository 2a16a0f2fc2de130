/*
 * Checks the scenario corpus, the variants derived from confirmed corrections, and the evaluator
 * that scores both kinds. The protected corpus is run directly through the engine and then through
 * the evaluator, so the two must agree. Exact counts and identifiers are pinned, which means that
 * adding, removing or reordering scenarios requires changes here too.
 */
#include "dictation/cleanup/SmartCleanupScenarioCorpus.hpp"
#include "dictation/cleanup/SmartCleanupSelfTestEvaluator.hpp"
#include "dictation/cleanup/tests/SmartCleanupFixture.hpp"

#include <algorithm>
#include <array>

namespace marlet::testing {
namespace {

class SmartCleanupCorpusTest : public SmartCleanupTest {};

TEST_F(SmartCleanupCorpusTest, EveryProtectedScenarioPassesWithAllSkills) {
    const auto corpus = SmartCleanupScenarioCorpus::protectedScenarios();
    // The total is the 32 built-in scenarios plus the 270 generated ones; the report below must
    // split them the same way.
    ASSERT_EQ(corpus.size(), 302u);
    for (const auto& scenario : corpus) {
        auto result = engine(scenario.input, scenario.mode);
        EXPECT_EQ(result.text, scenario.expected) << scenario.id;
        // Cleaned text may be cleaned again, so a second pass has to leave it alone.
        EXPECT_EQ(engine(result.text, scenario.mode).text, result.text)
            << scenario.id << " is not idempotent";
        // Literal mode is tried on each input, whatever mode the scenario itself names.
        EXPECT_EQ(engine(scenario.input, SmartCleanupMode::literal).text, scenario.input) << scenario.id;
    }
    auto report =
        SmartCleanupSelfTestEvaluator{}.evaluate(corpus, SmartCleanupSkillRegistry::defaultSkills());
    EXPECT_EQ(report.passedCount, 302);
    EXPECT_TRUE(report.failures.empty());
    // Equality with the full set shows that each of the five skills is required by at least one
    // passing scenario.
    EXPECT_EQ(report.coveredSkills, SmartCleanupSkillRegistry::defaultSkills());
    EXPECT_EQ(report.builtInCount, 32);
    EXPECT_EQ(report.generatedCount, 270);
}

} // namespace
} // namespace marlet::testing

namespace marlet::testing {
namespace {

// Builds a clean-mode correction that requires one skill, so tests can check that variants inherit
// it.
SmartCleanupScenarioCase confirmed(std::string id, std::string input, std::string expected) {
    return {std::move(id),
            std::move(input),
            std::move(expected),
            SmartCleanupMode::clean,
            SmartCleanupScenarioOrigin::confirmedCorrection,
            {SmartCleanupSkillID::markerNumber}};
}

TEST_F(SmartCleanupCorpusTest, CorpusShapeAndGeneratedTexts) {
    auto builtIn = SmartCleanupScenarioCorpus::builtInScenarios();
    auto generated = SmartCleanupScenarioCorpus::generatedScenarios();
    ASSERT_EQ(builtIn.size(), 32u);
    ASSERT_EQ(generated.size(), 270u);
    // Index 7 starts the negative sentences: seven lists come first, then negative.0 to
    // negative.24 fill indexes 7 to 31.
    EXPECT_EQ(builtIn[7].id, "negative.0");
    EXPECT_EQ(builtIn.back().id, "negative.24");
    // A negative sentence expects its own input back, as it resembles a list without being one.
    EXPECT_EQ(builtIn.back().input, builtIn.back().expected);
    EXPECT_EQ(generated.front().id, "ru.generated.marker-digits.t0.d0");
    EXPECT_EQ(generated.back().id, "en.generated.numeric.sentence-header.t2");
    // The id must be one that exists in the generated corpus, because the search result is
    // dereferenced straight away.
    auto byID = [&](std::string_view id) {
        return *std::find_if(generated.begin(), generated.end(), [&](const auto& s) { return s.id == id; });
    };
    // The third marker drops the noun, "третий" instead of "третий пункт", and must still open
    // item 3. The comma after the heading becomes a colon.
    auto bare = byID("ru.generated.ordinal-marker-bare.t0.d1");
    EXPECT_EQ(bare.input,
              "План, первый пункт — проверить сборку, второй пункт — перезапустить приложение, третий — "
              "зафиксировать результат.");
    EXPECT_EQ(bare.expected,
              "План:\n1. проверить сборку\n2. перезапустить приложение\n3. зафиксировать результат.");
    // Here the numbers touch the text on both sides, so "build2.restart" has to split into the end
    // of item 1 and the start of item 2.
    auto tight = byID("en.generated.numeric.tight.t1");
    EXPECT_EQ(tight.input, "Tasks:1.check the build2.restart the application3.record the result.");
    EXPECT_EQ(tight.expected,
              "Tasks:\n1. check the build\n2. restart the application\n3. record the result.");
    // A heading that ends as a sentence keeps its full stop instead of gaining a colon, and the
    // items keep theirs.
    EXPECT_EQ(byID("ru.generated.numeric.sentence-header.t2").expected,
              "Шаги.\n1. проверить сборку.\n2. перезапустить приложение.\n3. зафиксировать результат.");
}

TEST_F(SmartCleanupCorpusTest, VariantsOfConfirmedCorrections) {
    // One correction with an en dash yields four variants: two other dashes, doubled spaces, and
    // no closing full stop. The first three change the input alone; the last drops the stop from
    // the expected text as well. Their origin becomes generated, so they are not counted as
    // confirmed.
    auto variants = SmartCleanupScenarioCorpus::confirmedVariants({confirmed("c", "A – b.", "A:\n1. b.")});
    std::vector<std::array<std::string, 3>> got;
    for (const auto& v : variants) {
        got.push_back({v.id, v.input, v.expected});
        EXPECT_EQ(v.origin, SmartCleanupScenarioOrigin::generated);
        EXPECT_EQ(v.requiredSkills, std::vector{SmartCleanupSkillID::markerNumber});
    }
    EXPECT_EQ(got, (std::vector<std::array<std::string, 3>>{
                       {"c.generated.em-dash", "A — b.", "A:\n1. b."},
                       {"c.generated.hyphen", "A - b.", "A:\n1. b."},
                       {"c.generated.spacing", "A  –  b.", "A:\n1. b."},
                       {"c.generated.no-terminal-punctuation", "A – b", "A:\n1. b"},
                   }));
    // The input ends in a full stop but the expected text does not, so the two cannot both lose
    // one and that variant is left out.
    auto letterEnd = SmartCleanupScenarioCorpus::confirmedVariants({confirmed("d", "x, y.", "x y")});
    EXPECT_TRUE(std::none_of(letterEnd.begin(), letterEnd.end(),
                             [](const auto& v) { return v.id.ends_with("no-terminal-punctuation"); }));
    // Variants come from confirmed corrections; built-in scenarios passed in produce none.
    auto builtIn = SmartCleanupScenarioCorpus::builtInScenarios();
    EXPECT_TRUE(SmartCleanupScenarioCorpus::confirmedVariants(builtIn).empty());
    // Two corrections with equal texts but different ids keep four variants each, so nothing is
    // merged across them.
    auto twice = SmartCleanupScenarioCorpus::confirmedVariants(
        {confirmed("a", "x – y.", "z."), confirmed("b", "x – y.", "z.")});
    EXPECT_EQ(twice.size(), 8u);
}

TEST_F(SmartCleanupCorpusTest, EvaluatorChecksInOrderAndCountsOnlyPassingSkills) {
    SmartCleanupSelfTestEvaluator evaluator;
    // No scenarios is a valid input: the counters stay zero, but the report still carries the rule
    // pack version and the skills it was asked to use.
    auto empty = evaluator.evaluate({}, SmartCleanupSkillRegistry::baselineSkills());
    EXPECT_EQ(
        empty,
        (SmartCleanupEvaluationReport{
            "ru-en-ordered-list-v3", 0, 0, 0, 0, 0, {}, {}, SmartCleanupSkillRegistry::baselineSkills()}));

    // Empty output counts as a failure just for non-empty input, so an empty pair passes.
    auto passesEmpty = evaluator.evaluate({confirmed("e", "", "")}, {});
    EXPECT_EQ(passesEmpty.passedCount, 1);

    // Only fillers: the engine empties the text that was expected to stay.
    auto emptied = evaluator.evaluate(
        {{"um", "um", "um", SmartCleanupMode::clean, SmartCleanupScenarioOrigin::builtIn, {}}}, {});
    // One scenario can add several failures, in the order the checks run, so the length of this
    // list is not the number of failed scenarios.
    EXPECT_EQ(emptied.failures, (std::vector<SmartCleanupEvaluationFailure>{
                                    {"um", SmartCleanupEvaluationFailure::Reason::outputMismatch},
                                    {"um", SmartCleanupEvaluationFailure::Reason::emptyOutput}}));

    auto corpus = SmartCleanupScenarioCorpus::builtInScenarios();
    auto baseline = evaluator.evaluate(corpus, SmartCleanupSkillRegistry::baselineSkills());
    // Six of the seven lists fail without the other skills, and the skills they require must not
    // appear as covered.
    EXPECT_EQ(baseline.coveredSkills, SmartCleanupSkillRegistry::baselineSkills());
    EXPECT_EQ(baseline.passedCount, 26); // the marker-number list and the 25 negative sentences
    EXPECT_EQ(baseline.builtInCount, 32);
}

} // namespace
} // namespace marlet::testing
