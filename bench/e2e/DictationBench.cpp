// The pipeline's overhead in one dictation: the wall time from the key-up to the text in the stand-in
// editor (with live typing, to the dictation's completion, its first words typed while the key was
// held), less two waits that are not the app's work: the capture tail's, which the desk paces in
// real time while the worker streams, as the tail passes for the person, and the worker client's
// for the worker's final (the recognition of the audio itself). What the app does at the key-up, at
// the tail's instant and after it counts whole. Each figure is reported as its median and 95th
// percentile, beside that of the first dictation after the desk's launch; what the app builds once
// per process stays from one benchmark to the next, so that figure is a launch's first only for a
// benchmark run alone (--benchmark_filter). The whole wait, the paced tail and the worker's share
// are the baselines. Beside them, what this process holds at rest after the launch and 10 s after a
// dictation ended, the presence drawn on the software GPU.

#include "bench/e2e/Percentile.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/HeapMemory.hpp"
#include "presence/PresenceStyle.hpp"
#include "recognition/NativePilot.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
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
    std::vector<double> tail;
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
        tail.push_back(milliseconds(t.tailPaced));
        worker.push_back(milliseconds(*t.finalReceived - *t.finishSent));
        overhead.push_back(whole.back() - tail.back() - worker.back());
        state.SetIterationTime(overhead.back() / 1000);
        // The pasteboard comes back and the recording goes into the hold before the next dictation.
        desk.clock.advance(4);
    }
    // The first dictation after the launch makes what later ones reuse.
    state.counters["first_overhead_ms"] = overhead.front();
    state.counters["overhead_median_ms"] = percentile(overhead, 0.5);
    state.counters["overhead_p95_ms"] = percentile(overhead, 0.95);
    state.counters["keyup_to_field_median_ms"] = percentile(whole, 0.5);
    state.counters["tail_paced_median_ms"] = percentile(tail, 0.5);
    state.counters["worker_final_median_ms"] = percentile(worker, 0.5);
}

// This process's resident size in MiB.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) / 1024;
        }
    }
    return 0;
}

} // namespace

// The launch at rest, then 10 s after each dictation: the drop at the top (range 0) or the bar icon
// (range 1). The app runs in this process with the desk, so the figures hold the desk's share too;
// what counts is that a dictation leaves no more behind than the launch did.
static void BM_ResidentAfterDictation(benchmark::State& state) {
    // As the app's own start does.
    marlet::platform::HeapMemory::holdThresholds();
    DictationDesk desk{DictationDesk::Gpu::software};
    if (!desk.ready()) {
        state.SkipWithError("the recognition worker did not start");
        return;
    }
    if (state.range(0) == 1) {
        marlet::PresenceStyles::select(marlet::PresenceStyle::barIcon);
    }
    desk.clock.advance(10);
    const double atRest = residentMiB();
    double after = 0;
    for (auto _ : state) {
        desk.clearEditor();
        if (!desk.dictate("hello there")) {
            state.SkipWithError("the dictation did not complete");
            return;
        }
        desk.clock.advance(10);
        after = residentMiB();
    }
    state.counters["rest_after_launch_MiB"] = atRest;
    state.counters["rest_after_dictation_MiB"] = after;
}
BENCHMARK(BM_ResidentAfterDictation)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond);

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
