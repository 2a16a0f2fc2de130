#include "dictation/DictationOutputCase.hpp"
#include "platform/foundation/Text.hpp"

#include <benchmark/benchmark.h>
#include <string>

using namespace marlet;

namespace {

// About 10 KB of dictated Russian with names, acronyms, abbreviations and several sentences.
std::string tenKilobytes() {
    constexpr std::string_view paragraph =
        "Встретил Сашу у офиса. Саша рад, что США ввели пошлины. Еду в Тверь, т. е. к маме! "
        "Привет, как дела? Ул. Ленина, д. 5. «Да» — сказал он. ";
    std::string text;
    while (text.size() < 10 * 1024) {
        text += paragraph;
    }
    return text;
}

} // namespace

// The case rule over 10 KB, with the predicate that consults no word list.
static void BM_CaseRule10KB(benchmark::State& state) {
    const std::string text = tenKilobytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DictationOutputCase::lowercaseSentenceStarts(text, [](std::string_view) { return false; }));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CaseRule10KB)->Unit(benchmark::kMicrosecond);

// Baseline: the grapheme segmentation of the same text, which the rule builds on.
static void BM_GraphemeBoundaries10KB(benchmark::State& state) {
    const std::string text = tenKilobytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::graphemeBoundaries(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GraphemeBoundaries10KB)->Unit(benchmark::kMicrosecond);
