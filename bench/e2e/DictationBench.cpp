// The pipeline's overhead in one dictation: the wall time from the key-up to the text in the stand-in
// editor (with live typing, to the dictation's completion, its first words typed while the key was
// held), minus the wall time the worker client waited for the worker's final (the recognition of
// the audio itself). The app's own waits (the capture tail, the paste settle) run on the manual
// clock and cost no wall time. Each figure is reported as its median and 95th percentile; the whole
// wait and the worker's share are the baseline beside it.

#include "bench/e2e/Percentile.hpp"
#include "platform/foundation/Defaults.hpp"
#include "recognition/NativePilot.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using marlet::bench::percentile;
using marlet::testing::DictationDesk;

double milliseconds(DictationDesk::WallClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::string longPhrase() {
    std::string text;
    while (text.size() < 230) {
        text += (text.empty() ? "" : " ") + std::string("the long dictation goes on");
    }
    return text;
}

// One dictation with live typing: the key stays down until the first words stand in the editor.
bool dictateLive(DictationDesk& desk, const std::string& said) {
    desk.press(said);
    return desk.speakUntil([&] { return !desk.editorText().empty(); }) && desk.release();
}

void dictateRepeatedly(benchmark::State& state, const std::string& said, bool live = false) {
    DictationDesk desk;
    // Without live typing every text goes to the editor after the key-up.
    marlet::platform::Defaults::standard().set(marlet::NativePilot::liveTypingKey, live);
    if (!desk.ready()) {
        state.SkipWithError("the recognition worker did not start");
        return;
    }
    std::vector<double> overhead;
    std::vector<double> whole;
    std::vector<double> worker;
    for (auto _ : state) {
        desk.clearEditor();
        if (!(live ? dictateLive(desk, said) : desk.dictate(said)) || desk.editorText() != said) {
            state.SkipWithError("the dictation did not land in the editor");
            return;
        }
        const auto completed = DictationDesk::WallClock::now();
        const auto& t = desk.timeline();
        if ((!live && !t.textInField) || !t.finishSent || !t.finalReceived) {
            state.SkipWithError("the dictation's timeline is incomplete");
            return;
        }
        whole.push_back(milliseconds((live ? completed : *t.textInField) - t.keyUp));
        worker.push_back(milliseconds(*t.finalReceived - *t.finishSent));
        overhead.push_back(whole.back() - worker.back());
        state.SetIterationTime(overhead.back() / 1000);
        // The pasteboard comes back and the recording goes into the hold before the next dictation.
        desk.clock.advance(4);
    }
    // The first dictation after the launch makes what later ones reuse.
    state.counters["first_overhead_ms"] = overhead.front();
    state.counters["overhead_median_ms"] = percentile(overhead, 0.5);
    state.counters["overhead_p95_ms"] = percentile(overhead, 0.95);
    state.counters["keyup_to_field_median_ms"] = percentile(whole, 0.5);
    state.counters["worker_final_median_ms"] = percentile(worker, 0.5);
}

} // namespace

// "Привет world 2025", typed directly.
static void BM_DictationTyped(benchmark::State& state) {
    dictateRepeatedly(state, "Привет world 2025");
}
BENCHMARK(BM_DictationTyped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// "Привет world 2025" typed by live typing, its first words while the key is held; from the key-up
// to the completion.
static void BM_DictationLive(benchmark::State& state) {
    dictateRepeatedly(state, "Привет world 2025", true);
}
BENCHMARK(BM_DictationLive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A phrase longer than 200 characters, pasted through the borrowed pasteboard.
static void BM_DictationPasted(benchmark::State& state) {
    dictateRepeatedly(state, longPhrase());
}
BENCHMARK(BM_DictationPasted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
