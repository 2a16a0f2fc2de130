#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "polish/PolishAnswerGuard.hpp"
#include "polish/PunctuationMerge.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace marlet;

namespace {

struct PolishSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    PolishSetting() { platform::Environment::current().set("TMPDIR", home.path().string()); }
};

// About 4000 characters of the person's text and the corrector's answer for it: commas, ё and a
// capital at each sentence start.
std::pair<std::string, std::string> paragraph() {
    std::string person;
    std::string answer;
    while (platform::Text::graphemeCount(person) < 4000) {
        person += "привет как дела еще раз шол домой и сказал что все хорошо ";
        answer += "Привет, как дела, ещё раз шёл домой и сказал, что всё хорошо. ";
    }
    return {person, answer};
}

// The baseline: cutting both texts into characters, which every step of the merge does at least once.
void BM_GraphemesOf4000Characters(benchmark::State& state) {
    PolishSetting setting;
    const auto [person, answer] = paragraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::graphemes(person));
        benchmark::DoNotOptimize(platform::Text::graphemes(answer));
    }
}
BENCHMARK(BM_GraphemesOf4000Characters)->Unit(benchmark::kMillisecond);

void BM_MergeOf4000Characters(benchmark::State& state) {
    PolishSetting setting;
    const auto [person, answer] = paragraph();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PunctuationMerge::merge(person, answer, {}, {}, {true, true, false}));
    }
}
BENCHMARK(BM_MergeOf4000Characters)->Unit(benchmark::kMillisecond);

void BM_GuardOf4000Characters(benchmark::State& state) {
    PolishSetting setting;
    const auto [person, answer] = paragraph();
    const PolishAnswerGuard::WordTests tests{[](std::string_view) { return false; },
                                             [](std::string_view) { return false; },
                                             [](std::string_view w) { return w == "шёл"; }};
    for (auto _ : state) {
        benchmark::DoNotOptimize(PolishAnswerGuard::apply(person, answer, {true, false, true}, tests));
    }
}
BENCHMARK(BM_GuardOf4000Characters)->Unit(benchmark::kMillisecond);

} // namespace
