#include "dictation/cleanup/SmartCleanupEngine.hpp"
#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"
#include "dictation/cleanup/SmartCleanupScenarioCorpus.hpp"
#include "dictation/cleanup/SmartCleanupSelfLearningCoordinator.hpp"
#include "dictation/cleanup/SmartCleanupSelfTestEvaluator.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

// About 300 characters of dictation that wakes every stage: a correction, fillers, spoken
// punctuation, a spoken list and numbers with units.
constexpr std::string_view dictation =
    "Um, so the plan for tomorrow, uh, is simple comma first we meet at five, actually six. "
    "Plan, step one, check the build, step two, restart the application, step three, record the result. "
    "Then add twenty kilograms and ten percent more as a number seven question mark new paragraph thanks";

} // namespace

// The launch self-test as the shell runs it, in a fresh process: every pattern is compiled here for
// the first time. Registered first so that nothing has warmed the pattern cache; one iteration only.
static void BM_LaunchSelfTestCold(benchmark::State& state) {
    marlet::testing::TempHome home; // the snapshot is written to the defaults
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    SmartCleanupSelfLearningCoordinator coordinator{SmartCleanupScenarioStore{platform::Defaults::standard()},
                                                    &SmartCleanupScenarioCorpus::protectedScenarios};
    for (auto _ : state) {
        benchmark::DoNotOptimize(coordinator.evaluate());
    }
}
BENCHMARK(BM_LaunchSelfTestCold)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same once the patterns are compiled (a self-test after a confirmed correction).
static void BM_LaunchSelfTestWarm(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    SmartCleanupSelfLearningCoordinator coordinator{SmartCleanupScenarioStore{platform::Defaults::standard()},
                                                    &SmartCleanupScenarioCorpus::protectedScenarios};
    for (auto _ : state) {
        benchmark::DoNotOptimize(coordinator.evaluate());
    }
}
BENCHMARK(BM_LaunchSelfTestWarm)->Unit(benchmark::kMillisecond);

// The launch self-test's work: the protected corpus evaluated twice (once to choose the skills, once
// with the chosen ones), three engine calls per scenario.
static void BM_SelfTestTwoEvaluations(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    const auto corpus = SmartCleanupScenarioCorpus::protectedScenarios();
    SmartCleanupSelfTestEvaluator evaluator;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluator.evaluate(corpus, SmartCleanupSkillRegistry::defaultSkills()));
        benchmark::DoNotOptimize(evaluator.evaluate(corpus, SmartCleanupSkillRegistry::defaultSkills()));
    }
}
BENCHMARK(BM_SelfTestTwoEvaluations)->Unit(benchmark::kMillisecond);

// One structured cleanup of a 300-character dictation.
static void BM_CleanStructured300(benchmark::State& state) {
    marlet::testing::TempHome home; // the command stage reads a setting
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    SmartCleanupEngine engine{SmartCleanupProfileRegistry::all(), SmartCleanupSkillRegistry::defaultSkills()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.clean(dictation, SmartCleanupMode::structured));
    }
}
BENCHMARK(BM_CleanStructured300)->Unit(benchmark::kMicrosecond);

// Baseline for the above: literal mode, which only copies the text.
static void BM_CleanLiteral300(benchmark::State& state) {
    SmartCleanupEngine engine{SmartCleanupProfileRegistry::all(), SmartCleanupSkillRegistry::defaultSkills()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.clean(dictation, SmartCleanupMode::literal));
    }
}
BENCHMARK(BM_CleanLiteral300)->Unit(benchmark::kMicrosecond);
