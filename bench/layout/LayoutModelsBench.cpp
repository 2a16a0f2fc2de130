#include "layout/NgramModel.hpp"
#include "layout/SpellData.hpp"
#include "layout/TypingContextProfile.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "bench/layout/LayoutModelsFolder.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace marlet;

namespace {

const char* const launchFiles[] = {"threshold.json", "en.json",     "ru.json",     "en_freq.tsv",
                                   "ru_freq.tsv",    "ru_open.tsv", "ru_typos.tsv"};

} // namespace

// What the switcher's model read does at launch: threshold, both models, both frequency lists and
// the spelling data files (the file cache is warm after the first iteration; parsing dominates).
static void BM_LoadAllModelsAtLaunch(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(NgramModel::calibratedThreshold(layoutModelsFolder));
        benchmark::DoNotOptimize(NgramModel::load(layoutModelsFolder / "en.json"));
        benchmark::DoNotOptimize(NgramModel::load(layoutModelsFolder / "ru.json"));
        benchmark::DoNotOptimize(TypingContextProfile::load({"en", "ru"}, layoutModelsFolder));
        benchmark::DoNotOptimize(SpellData::readCorpus(layoutModelsFolder / "ru_freq.tsv"));
        benchmark::DoNotOptimize(SpellData::readOpenDictionary(layoutModelsFolder / "ru_open.tsv"));
        benchmark::DoNotOptimize(SpellData::readTypos(layoutModelsFolder / "ru_typos.tsv"));
    }
}
BENCHMARK(BM_LoadAllModelsAtLaunch)->Unit(benchmark::kMillisecond);

// Baseline: only reading the same files' bytes.
static void BM_ReadTheSameFilesBytes(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* name : launchFiles) {
            benchmark::DoNotOptimize(platform::Files::read(layoutModelsFolder / name, 64 << 20));
        }
    }
}
BENCHMARK(BM_ReadTheSameFilesBytes)->Unit(benchmark::kMillisecond);

// One word at a boundary: the typed word under its own model and its reading under the other.
static void BM_ScoreOneWordsTwoReadings(benchmark::State& state) {
    NgramModel en = *NgramModel::load(layoutModelsFolder / "en.json");
    NgramModel ru = *NgramModel::load(layoutModelsFolder / "ru.json");
    for (auto _ : state) {
        benchmark::DoNotOptimize(en.score("ghbdtnbr"));
        benchmark::DoNotOptimize(ru.score("приветик"));
    }
}
BENCHMARK(BM_ScoreOneWordsTwoReadings)->Unit(benchmark::kMicrosecond);

// Baseline: lower-casing the two words, the first step of scoring.
static void BM_LowerCaseTheTwoReadings(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::lowercased("ghbdtnbr"));
        benchmark::DoNotOptimize(platform::Text::lowercased("приветик"));
    }
}
BENCHMARK(BM_LowerCaseTheTwoReadings)->Unit(benchmark::kMicrosecond);
