// The preparation of an addressed dictation with learned replacements, against its own cost
// without any rule: the rules' patterns compiled for the first time (cold) and once compiled (warm).
#include "common/DictationSettings.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/PreparedDictation.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace marlet;

namespace {

// About 300 characters of Russian dictation with a few words the rules below rewrite.
const std::string preparedText =
    "напиши в телеграм про джейсон и скажи что релиз будет завтра после обеда, потом открой гитхаб и "
    "проверь пул реквест про кубернетес, а ещё напомни про созвон в зуме с командой дизайна и про отчёт "
    "по метрикам графана за прошлую неделю, джейсон тоже";

// `count` global rules, the first few of them about words of the text; `salt` makes their sources
// new to the pattern cache.
std::vector<LearnedDictationReplacement> benchRules(int count, const std::string& salt) {
    std::vector<LearnedDictationReplacement> rules;
    const std::vector<std::pair<std::string, std::string>> hits{{"джейсон", "JSON"},
                                                                {"гитхаб", "GitHub"},
                                                                {"кубернетес", "Kubernetes"},
                                                                {"графана", "Grafana"},
                                                                {"пул реквест", "pull request"}};
    for (int i = 0; i < count; ++i) {
        const bool hit = i < static_cast<int>(hits.size()) && salt.empty();
        rules.emplace_back(hit ? hits[static_cast<std::size_t>(i)].first : "слово" + salt + std::to_string(i),
                           hit ? hits[static_cast<std::size_t>(i)].second : "Word" + std::to_string(i),
                           DictationLearningScope::global, std::nullopt, std::nullopt);
    }
    return rules;
}

struct PreparationDesk {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::SystemClock>()};
    DictationLearningStore store{platform::Defaults::standard()};

    PreparationDesk() { DictationSettings::setCustomVocabulary("Telegram, Grafana"); }
};

} // namespace

// The baseline: the same preparation without any learned rule.
static void BM_PrepareWithoutRules(benchmark::State& state) {
    PreparationDesk desk;
    benchmark::DoNotOptimize(
        PreparedDictation::make(preparedText, std::nullopt, SmartCleanupMode::literal, "ru", desk.store));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PreparedDictation::make(preparedText, std::nullopt, SmartCleanupMode::literal, "ru", desk.store));
    }
}
BENCHMARK(BM_PrepareWithoutRules)->Unit(benchmark::kMicrosecond);

// 100 rules whose sources no dictation had before: every pattern is compiled in the iteration.
static void BM_PrepareWith100RulesCold(benchmark::State& state) {
    PreparationDesk desk;
    static int round = 0; // across repetitions too, so that no source is met twice
    for (auto _ : state) {
        state.PauseTiming();
        desk.store.saveRules(benchRules(100, "r" + std::to_string(round++) + "x"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            PreparedDictation::make(preparedText, std::nullopt, SmartCleanupMode::literal, "ru", desk.store));
    }
}
BENCHMARK(BM_PrepareWith100RulesCold)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same 100 rules dictation after dictation.
static void BM_PrepareWith100RulesWarm(benchmark::State& state) {
    PreparationDesk desk;
    desk.store.saveRules(benchRules(100, ""));
    benchmark::DoNotOptimize(
        PreparedDictation::make(preparedText, std::nullopt, SmartCleanupMode::literal, "ru", desk.store));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PreparedDictation::make(preparedText, std::nullopt, SmartCleanupMode::literal, "ru", desk.store));
    }
}
BENCHMARK(BM_PrepareWith100RulesWarm)->Unit(benchmark::kMicrosecond);

// Applying 500 rules to the text, without reading the store.
static void BM_ApplyRules500(benchmark::State& state) {
    PreparationDesk desk;
    const auto rules = benchRules(500, "");
    benchmark::DoNotOptimize(DictationLearningStore::applyRules(preparedText, rules, std::nullopt));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DictationLearningStore::applyRules(preparedText, rules, std::nullopt));
    }
}
BENCHMARK(BM_ApplyRules500)->Unit(benchmark::kMicrosecond);
