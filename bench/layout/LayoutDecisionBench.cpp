#include "bench/layout/LayoutModelsFolder.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

using namespace marlet;

namespace {

// Words at a boundary as people type them: Russian and English, each on its own layout and on the
// other one, short and long, with punctuation and capitals.
const std::vector<std::string> words{
    "ghbdtn",   "привет",  "hello",    "руддщ",    "rfr",   "как", "ltkf",      "дела",      "json",
    "огыщт",    "ntrcn",   "текст",    "world",    "цщкдв", "vjq", "мой",       "cgfcb,j",   "спасибо",
    "Ghbdtn,",  "Привет,", "document", "вщсгьуте", "ytn",   "нет", "программа", "ghjuhfvvf", "keyboard",
    "лунищфкв", "z",       "я",        "vs",       "шт",    "ЬЫ",  "MS",        "пример",
};

struct Fixture {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    platform::Desktop& desktop = platform.shared<platform::Desktop>();
    LayoutSwitcher switcher;

    Fixture() {
        switcher.modelsDir = layoutModelsFolder;
        switcher.publishModels(LayoutSwitcher::readModels(layoutModelsFolder, true, {}), false);
        switcher.correctionDelivery = [](std::string_view, std::string_view, std::string_view,
                                         const LayoutSwitcher::CorrectionDelivery&) { return true; };
    }

    bool judge(const std::string& word) {
        switcher.recentLang.reset();
        switcher.setPrevWord("");
        return switcher.evaluateWord(word, " ", LayoutSwitcher::BufStart::clean, false, false, false);
    }
};

double percentile(std::vector<double> samples, double share) {
    std::ranges::sort(samples);
    return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
}

double threadCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

} // namespace

// One word's decision at a boundary with the models and spelling data in memory (each word once
// before timing, so the spelling checker's answers for it are warm as well). Counters: the median
// and the 99th percentile of the single decisions, in microseconds of wall time and of the thread's
// CPU time (on a shared machine the wall-time tail mostly measures the scheduler).
static void BM_OneWordDecisionWarm(benchmark::State& state) {
    Fixture fixture;
    for (const std::string& word : words) {
        fixture.judge(word);
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& word = words[next++ % words.size()];
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadCpuMicroseconds();
        benchmark::DoNotOptimize(fixture.judge(word));
        cpu.push_back(threadCpuMicroseconds() - cpuStart);
        wall.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_us"] = percentile(wall, 0.5);
    state.counters["p99_us"] = percentile(wall, 0.99);
    state.counters["cpu_median_us"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_us"] = percentile(cpu, 0.99);
}
BENCHMARK(BM_OneWordDecisionWarm)->Unit(benchmark::kMicrosecond);

// A token of 1 KB at a boundary (a field's text read back whole): English keys whose Russian reading
// is no word, the path that searches the dictionaries for near misses. Compare with the one-word row.
static void BM_OneKilobyteToken(benchmark::State& state) {
    Fixture fixture;
    std::string token;
    while (token.size() < 1024) {
        token += "ghtdtlvbn";
    }
    token.resize(1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.judge(token));
    }
}
BENCHMARK(BM_OneKilobyteToken)->Unit(benchmark::kMicrosecond);

// Baseline: the scoring step alone (each word's readings on both layouts and their n-gram scores),
// the part of a decision every word goes through.
static void BM_ScoringStepOnly(benchmark::State& state) {
    Fixture fixture;
    std::vector<std::pair<std::string, std::string>> heads;
    for (const std::string& word : words) {
        heads.emplace_back(word, fixture.switcher.languageOfWord(word).value_or("en"));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [word, language] = heads[next++ % heads.size()];
        benchmark::DoNotOptimize(fixture.switcher.scoreReadings(word, language));
    }
}
BENCHMARK(BM_ScoringStepOnly)->Unit(benchmark::kMicrosecond);

// The spelling data read as the launch runs it off the main thread (corpus, open dictionary, typos,
// live prefixes; the file cache is warm after the first iteration).
static void BM_SpellingDataLoad(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutSwitcher::readSpellCorpus(layoutModelsFolder, {}, {}));
    }
}
BENCHMARK(BM_SpellingDataLoad)->Unit(benchmark::kMillisecond);

// The models read as the launch runs it off the main thread before the spelling data: both n-gram
// models, both frequency lists and the English word beginnings made from them.
static void BM_SwitcherModelsLoad(benchmark::State& state) {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutSwitcher::readModels(layoutModelsFolder, false, {}));
    }
}
BENCHMARK(BM_SwitcherModelsLoad)->Unit(benchmark::kMillisecond);
