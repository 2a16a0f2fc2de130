/*
 * Covers the loop that learns from user corrections: a correction becomes a scenario, the store
 * keeps it in the defaults, and the coordinator replays built-in and confirmed scenarios to choose
 * the active skills. The shadow monitor is tested beside it; it counts how often the engine's
 * output differs from the accepted text. The parts share the standard defaults, so tests plant
 * JSON under a key to set up old or damaged state and read it back to see what was written. The
 * coordinator also publishes its choice to a shared skill runtime, which is why tests check both
 * the report and the runtime.
 */
#include "common/Log.hpp"
#include "dictation/cleanup/SmartCleanupScenarioCorpus.hpp"
#include "dictation/cleanup/SmartCleanupScenarioStore.hpp"
#include "dictation/cleanup/SmartCleanupSelfLearningCoordinator.hpp"
#include "dictation/cleanup/SmartCleanupShadowMonitor.hpp"
#include "dictation/cleanup/SmartCleanupStructureLearner.hpp"
#include "dictation/cleanup/tests/SmartCleanupFixture.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Json.hpp"

#include <fstream>
#include <sstream>

namespace marlet::testing {
namespace {

using Origin = SmartCleanupScenarioOrigin;
using platform::Defaults;
using platform::Json;

class SmartCleanupSelfLearningTest : public SmartCleanupTest {
protected:
    // Must be declared before the store, which is initialised from it.
    Defaults& defaults = Defaults::standard();
    SmartCleanupScenarioStore store{defaults};

    static SmartCleanupScenarioCase confirmed(std::string input, std::string expected = "x:\n1. y",
                                              SmartCleanupMode mode = SmartCleanupMode::clean) {
        // Braced initialisers are evaluated left to right, so the ID is built from the input
        // before the input is moved away. This order must not change.
        return {"confirmed." + input,        std::move(input),
                std::move(expected),         mode,
                Origin::confirmedCorrection, {}};
    }

    // Use it only once the key holds valid JSON, because a missing entry is not handled here.
    Json stored(std::string_view key) const { return platform::parseJson(defaults.data(key)->bytes).value(); }
    // ASSERT_TRUE needs a void function, and a failure returns from this helper only, so the
    // calling test carries on.
    void storeJson(std::string_view key, const Json& json) {
        ASSERT_TRUE(defaults.set(key, Defaults::Data{platform::dumpJson(json)}));
    }
    std::vector<std::string> storedInputs() const {
        std::vector<std::string> inputs;
        for (const auto& scenario : store.loadConfirmedScenarios()) {
            inputs.push_back(scenario.input);
        }
        return inputs;
    }
};

TEST_F(SmartCleanupSelfLearningTest, StoreKeepsConfirmedCorrectionsNewestFirst) {
    EXPECT_TRUE(store.loadConfirmedScenarios().empty());
    ASSERT_TRUE(store.saveConfirmedScenario(confirmed("one")));
    ASSERT_TRUE(store.saveConfirmedScenario(confirmed("two")));
    // Input is matched without regard to case, so "ONE" replaces "one" and moves to the front,
    // although the two IDs differ. The next save has the same input as "two" but another mode, so
    // it is a separate entry. The order ends as two (structured), ONE, two (clean).
    ASSERT_TRUE(store.saveConfirmedScenario(confirmed("ONE", "other")));
    ASSERT_TRUE(store.saveConfirmedScenario(confirmed("two", "x", SmartCleanupMode::structured)));
    EXPECT_EQ(storedInputs(), (std::vector<std::string>{"two", "ONE", "two"}));
    EXPECT_EQ(store.loadConfirmedScenarios()[1], confirmed("ONE", "other"));

    auto builtIn = confirmed("b");
    builtIn.origin = Origin::builtIn;
    auto generated = confirmed("g");
    generated.origin = Origin::generated;
    // Refused are the two origins that are not user corrections, an empty expected text, and an
    // input one character over the limit of 2000. The last check of this test shows that exactly
    // 2000 is accepted.
    for (const auto& refused : {builtIn, generated, confirmed("e", ""), confirmed(std::string(2001, 'a'))}) {
        EXPECT_FALSE(store.saveConfirmedScenario(refused));
    }
    EXPECT_EQ(storedInputs().size(), 3u);
    EXPECT_TRUE(store.saveConfirmedScenario(confirmed(std::string(2000, 'a'))));
}

TEST_F(SmartCleanupSelfLearningTest, StoreKeepsTwoHundredAndDropsTheOldest) {
    // The list is written in stored order, newest first, so s199 is the oldest. Saving one more
    // puts "new" in front and pushes s199 out, which leaves s198 last.
    Json list = Json::array();
    for (int i = 0; i < 200; ++i) {
        list.push_back(scenarioJson(confirmed("s" + std::to_string(i))));
    }
    storeJson(SmartCleanupScenarioStore::scenariosKey, list);
    ASSERT_TRUE(store.saveConfirmedScenario(confirmed("new")));
    auto inputs = storedInputs();
    ASSERT_EQ(inputs.size(), 200u);
    EXPECT_EQ(inputs.front(), "new");
    EXPECT_EQ(inputs.back(), "s198");
}

TEST_F(SmartCleanupSelfLearningTest, StoredListsThatDoNotDecode) {
    // A well-formed entry with the wrong origin is skipped on its own, and its neighbour survives.
    Json builtIn = scenarioJson(confirmed("b"));
    builtIn["origin"] = "builtIn";
    storeJson(SmartCleanupScenarioStore::scenariosKey,
              Json::array({builtIn, scenarioJson(confirmed("kept"))}));
    EXPECT_EQ(storedInputs(), (std::vector<std::string>{"kept"}));

    // An entry that fails to decode discards the whole list, including the valid "kept" beside it.
    // A missing field has the same effect as an unknown mode.
    Json badMode = scenarioJson(confirmed("m"));
    badMode["mode"] = "tidy";
    storeJson(SmartCleanupScenarioStore::scenariosKey,
              Json::array({badMode, scenarioJson(confirmed("kept"))}));
    EXPECT_TRUE(store.loadConfirmedScenarios().empty());

    Json noSkills = scenarioJson(confirmed("s"));
    noSkills.erase("requiredSkills");
    storeJson(SmartCleanupScenarioStore::scenariosKey, Json::array({noSkills}));
    EXPECT_TRUE(store.loadConfirmedScenarios().empty());

    // Unreadable data counts as an empty list and does not block saving; the next save replaces
    // it.
    ASSERT_TRUE(defaults.set(SmartCleanupScenarioStore::scenariosKey, Defaults::Data{"not json"}));
    EXPECT_TRUE(store.loadConfirmedScenarios().empty());
    ASSERT_TRUE(store.saveConfirmedScenario(confirmed("fresh")));
    EXPECT_EQ(storedInputs(), (std::vector<std::string>{"fresh"}));
}

TEST_F(SmartCleanupSelfLearningTest, ShadowMonitorCountsDivergences) {
    SmartCleanupShadowMonitor monitor{defaults};
    // Literal mode and empty input are not evaluated, and nothing is written for them, so the key
    // stays absent.
    monitor.record("um hello", SmartCleanupMode::literal, "x");
    monitor.record("", SmartCleanupMode::clean, "x");
    EXPECT_FALSE(defaults.data(SmartCleanupShadowMonitor::key));

    // Counts belong to one rule pack version. With "older" stored, the next record starts from
    // zero, so the evaluated count becomes 1 and not 10, and the old rule ID is gone.
    storeJson(SmartCleanupShadowMonitor::key, Json{{"rulePackVersion", "older"},
                                                   {"evaluatedCount", 9},
                                                   {"divergenceCount", 9},
                                                   {"candidateRuleIDs", Json::array({"x"})}});
    monitor.record("Um, hello", SmartCleanupMode::clean, "Hello");
    EXPECT_EQ(stored(SmartCleanupShadowMonitor::key), (Json{{"rulePackVersion", "ru-en-ordered-list-v3"},
                                                            {"evaluatedCount", 1},
                                                            {"divergenceCount", 0},
                                                            {"candidateRuleIDs", Json::array()}}));
    // Both records differ from what the engine produces, so the counts go from 1 and 0 to 3 and 2.
    // The rule IDs are gathered without repeats.
    monitor.record("Um, hello comma you", SmartCleanupMode::structured, "whatever");
    monitor.record("Um, hi", SmartCleanupMode::clean, "Um, hi");
    EXPECT_EQ(stored(SmartCleanupShadowMonitor::key),
              (Json{{"rulePackVersion", "ru-en-ordered-list-v3"},
                    {"evaluatedCount", 3},
                    {"divergenceCount", 2},
                    {"candidateRuleIDs", Json::array({"common.normalization", "en.filler.hesitation"})}}));
}

TEST_F(SmartCleanupSelfLearningTest, LearnerTurnsListCorrectionsIntoScenarios) {
    using Learner = SmartCleanupStructureLearner;
    // The input has no spoken markers, so no list rule can be credited and the scenario requires
    // no skills.
    auto plain = Learner::confirmedScenario("План проверить сборку перезапустить",
                                            "План:\n1. проверить сборку\n2. перезапустить");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->id.starts_with("confirmed."));
    // The prefix "confirmed." takes ten characters. The other 36 vary between calls, even for the
    // same correction, as the comparison further down shows.
    EXPECT_EQ(plain->id.size(), 10u + 36u);
    EXPECT_EQ(plain->origin, Origin::confirmedCorrection);
    EXPECT_TRUE(plain->requiredSkills.empty());

    // Outer whitespace is trimmed before the scenario is built. The engine can produce this list
    // itself, so the skill that did so is recorded as required.
    auto reproduced = Learner::confirmedScenario(
        "  План, во-первых, проверить, во-вторых, перезапустить, в-третьих, заработать.\n",
        "План:\n1. проверить\n2. перезапустить\n3. заработать.");
    ASSERT_TRUE(reproduced);
    EXPECT_EQ(reproduced->input,
              "План, во-первых, проверить, во-вторых, перезапустить, в-третьих, заработать.");
    EXPECT_EQ(reproduced->requiredSkills, std::vector{SmartCleanupSkillID::discourse});
    EXPECT_NE(Learner::confirmedScenario("a b c", "1) a\n2) b c")->id,
              Learner::confirmedScenario("a b c", "1) a\n2) b c")->id);

    // Each pair misses one condition: a single item, markers with no space after them, too few
    // shared words (only "a"), a correction equal to the input once trimmed, and an input over
    // 2000 characters.
    EXPECT_FALSE(Learner::confirmedScenario("a b", "1. a b"));
    EXPECT_FALSE(Learner::confirmedScenario("a b", "1.a\n2.b"));
    EXPECT_FALSE(Learner::confirmedScenario("a b c d", "1. a\n2. x y"));
    EXPECT_FALSE(Learner::confirmedScenario("1. a\n2. b", " 1. a\n2. b "));
    EXPECT_FALSE(Learner::confirmedScenario(std::string(2001, 'a'), "1. a\n2. a"));
    // Case, punctuation and item numbers are ignored. Two words are shared and "лишнее" is extra,
    // which gives 2/3.
    EXPECT_DOUBLE_EQ(Learner::wordOverlap("Сборку проверить", "1. сборку.\n2. проверить\n3. лишнее"),
                     2.0 / 3.0);
    // A text made only of item numbers has no words to compare, so the result is a plain zero.
    EXPECT_EQ(Learner::wordOverlap("a", "1. 2."), 0.0);
    // Only list rules of the structure stage map to skills. The second entry ends like a list rule
    // but comes from another stage, and the third is a structure rule that is not about lists.
    EXPECT_EQ(
        Learner::skillsFromTrace({{SmartCleanupStage::structure, {"ru.structure.list.bare-continuation"}, {}},
                                  {SmartCleanupStage::fillers, {"x.marker-number"}, {}},
                                  {SmartCleanupStage::structure, {"ru.command.comma"}, {}}}),
        SmartCleanupSkillSet{SmartCleanupSkillID::bareContinuation});
}

TEST_F(SmartCleanupSelfLearningTest, CoordinatorKeepsAllSkillsWhenTheCorpusPasses) {
    auto& coordinator = SmartCleanupSelfLearningCoordinator::shared();
    coordinator.runSelfTest();
    std::stringstream log;
    log << std::ifstream(Log::filePath()).rdbuf();
    // Only the end is compared, because the line starts with a varying prefix and other entries
    // may come before it. Adding or removing a protected scenario changes the 302 here and below.
    EXPECT_TRUE(log.str().ends_with(
        " Smart Cleanup self-test: 302/302, failures=0, confirmed=0, pack=ru-en-ordered-list-v3, "
        "skills=[ordered-list.bare-continuation,ordered-list.discourse,ordered-list.marker-number,"
        "ordered-list.numeric-marker,ordered-list.ordinal-marker]\n"))
        << log.str();
    EXPECT_EQ(SmartCleanupSkillRuntime::shared().activeSkills(), SmartCleanupSkillRegistry::defaultSkills());
    auto snapshot = snapshotFromJson(stored(SmartCleanupScenarioStore::snapshotKey));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->totalCount, 302);
    EXPECT_EQ(snapshot->failureCount, 0);
    EXPECT_EQ(snapshot->activeSkills.front(), SmartCleanupSkillID::bareContinuation);
    EXPECT_EQ(snapshot->evaluatedAt, clock.now());
    EXPECT_EQ(coordinator.latest()->passedCount, 302);
}

TEST_F(SmartCleanupSelfLearningTest, FailingProtectedScenarioFallsBackToTheBaseline) {
    auto corpus = [] {
        auto scenarios = SmartCleanupScenarioCorpus::protectedScenarios();
        // Clean mode removes "um", so a scenario that expects it to stay is bound to fail. As a
        // built-in one it counts as protected, and its failure forces the baseline.
        scenarios.push_back(
            {"broken", "um, hello", "um, hello", SmartCleanupMode::clean, Origin::builtIn, {}});
        return scenarios;
    };
    ASSERT_TRUE(store.saveConfirmedScenario({"confirmed.list",
                                             "Plan, firstly, a, secondly, b.",
                                             "Plan:\n1. a\n2. b.",
                                             SmartCleanupMode::clean,
                                             Origin::confirmedCorrection,
                                             {}}));
    SmartCleanupSelfLearningCoordinator coordinator{store, corpus};
    auto report = coordinator.evaluate();
    EXPECT_EQ(SmartCleanupSkillRuntime::shared().activeSkills(), SmartCleanupSkillRegistry::baselineSkills());
    EXPECT_EQ(report.activeSkills, SmartCleanupSkillRegistry::baselineSkills());
    EXPECT_EQ(report.confirmedCount, 1);
    // 303 is the 302 protected scenarios plus the broken one, then comes the confirmed scenario
    // and its two variants, 306 in all.
    EXPECT_EQ(report.totalCount, 303 + 1 + 2); // spacing and end-punctuation variants
    EXPECT_TRUE(SmartCleanupSelfLearningCoordinator::selfTestLine(report).ends_with(
        ", skills=[ordered-list.marker-number]"));
    auto snapshot = snapshotFromJson(stored(SmartCleanupScenarioStore::snapshotKey));
    EXPECT_EQ(snapshot->failureCount, static_cast<int>(report.failures.size()));
    EXPECT_EQ(snapshot->confirmedScenarioCount, 1);
    EXPECT_EQ(snapshot->activeSkills, std::vector{SmartCleanupSkillID::markerNumber});
}

TEST_F(SmartCleanupSelfLearningTest, UncoveredSkillFallsBackAndConfirmedFailuresDoNotSwitchSkills) {
    auto withoutNumeric = [] {
        auto scenarios = SmartCleanupScenarioCorpus::protectedScenarios();
        // Nothing fails in this corpus; it merely has no scenario left that requires the numeric
        // marker. A skill that is not exercised is enough to fall back.
        std::erase_if(scenarios, [](const auto& s) {
            return std::ranges::find(s.requiredSkills, SmartCleanupSkillID::numericMarker) !=
                   s.requiredSkills.end();
        });
        return scenarios;
    };
    EXPECT_EQ(SmartCleanupSelfLearningCoordinator(store, withoutNumeric).evaluate().activeSkills,
              SmartCleanupSkillRegistry::baselineSkills());

    // The input has no markers, so the engine cannot produce this list and the scenario must fail.
    ASSERT_TRUE(store.saveConfirmedScenario({"confirmed.bad",
                                             "plain words",
                                             "1. plain\n2. words",
                                             SmartCleanupMode::clean,
                                             Origin::confirmedCorrection,
                                             {}}));
    auto report = SmartCleanupSelfLearningCoordinator(store, &SmartCleanupScenarioCorpus::protectedScenarios)
                      .evaluate();
    // Failures of confirmed scenarios are reported but do not limit the skills. The defaults also
    // return after the earlier fallback, so a fallback lasts only until the next good evaluation.
    EXPECT_EQ(report.activeSkills, SmartCleanupSkillRegistry::defaultSkills());
    EXPECT_FALSE(report.failures.empty());
    EXPECT_EQ(report.failures.front().scenarioID, "confirmed.bad");
}

} // namespace
} // namespace marlet::testing
