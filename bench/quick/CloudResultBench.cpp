#include "platform/ui/TextLayout.hpp"
#include "quick/CloudResultTextField.hpp"
#include "quick/CloudResultWindow.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

std::string answerOf(std::size_t length) {
    std::string text;
    while (text.size() < length * 2) { // two bytes a Cyrillic letter
        text += "Ответ на письмо о встрече в четверг. ";
    }
    return text.substr(0, length * 2);
}

// The card's width search for an answer; the counter is the card layouts per search.
void CardSizeOfAnAnswer(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    CloudResultWindow window;
    const std::string text = answerOf(static_cast<std::size_t>(state.range(0)));
    const int before = window.measurements();
    int searches = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.cardSize(text, 1440, 875));
        ++searches;
    }
    state.counters["layouts"] = double(window.measurements() - before) / searches;
}
BENCHMARK(CardSizeOfAnAnswer)->Arg(200)->Arg(2000)->Arg(8000);

// Baseline: measuring the answer's text alone once, as every layout of the card does first.
void TextHeightOfAnAnswer(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    const std::string text = answerOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CloudResultWindow::measureTextHeight(text, 600, 437));
    }
}
BENCHMARK(TextHeightOfAnAnswer)->Arg(200)->Arg(2000)->Arg(8000);

// One streaming relayout, as every 0.2 s of a streaming answer runs it.
void StreamingRelayout(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    CloudResultWindow window;
    const std::string text = answerOf(2000);
    window.showStreaming(text, "Почта", [] {});
    for (auto _ : state) {
        window.showStreaming(text, "Почта", [] {});
        desk.clock->advance(0.21);
    }
}
BENCHMARK(StreamingRelayout);

} // namespace
