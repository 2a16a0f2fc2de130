// The practice's overhead in one attempt: the wall time from its release to its final text in the
// practice, less two waits that are not the app's work: the capture tail's, which the desk paces in
// real time while the worker streams, as the tail passes for the person, and the worker client's for
// the worker's final (the recognition of the audio itself). What the app does at the release, at the
// tail's instant and after it counts whole. Reported as the median and the 95th percentile, with the
// whole wait, the paced tail and the worker's share beside them.

#include "bench/e2e/Percentile.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using marlet::OnboardingDictationTrial;
using marlet::OnboardingTrialPhase;
using marlet::bench::percentile;
using marlet::testing::DictationDesk;

double milliseconds(DictationDesk::WallClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// "Привет world 2025" practised again and again, each attempt on a text of its own.
static void BM_PracticeReleaseToFinalText(benchmark::State& state) {
    DictationDesk desk;
    if (!desk.ready()) {
        state.SkipWithError("the recognition worker did not start");
        return;
    }
    const std::string phrase = "Привет world 2025";
    const auto key = *marlet::ShortcutBinding::modifierOnly(54);
    auto trial = std::make_shared<OnboardingDictationTrial>(OnboardingDictationTrial::Effects::live());
    std::vector<double> overhead;
    std::vector<double> whole;
    std::vector<double> tail;
    std::vector<double> worker;
    for (auto _ : state) {
        trial->textBinding().set("");
        desk.speak(phrase);
        trial->start(key);
        if (!desk.speakToTheEnd()) {
            state.SkipWithError("the speech did not play");
            return;
        }
        const auto released = DictationDesk::WallClock::now();
        trial->stop();
        const bool done = desk.passCaptureTail(OnboardingDictationTrial::tailSeconds) &&
                          desk.settle([&] { return trial->phase() != OnboardingTrialPhase::recognizing; });
        const auto finished = DictationDesk::WallClock::now();
        const auto& t = desk.timeline();
        if (!done || trial->text() != phrase || !t.finishSent || !t.finalReceived) {
            state.SkipWithError("the practice did not end with its phrase");
            return;
        }
        whole.push_back(milliseconds(finished - released));
        tail.push_back(milliseconds(t.tailPaced));
        worker.push_back(milliseconds(*t.finalReceived - *t.finishSent));
        overhead.push_back(whole.back() - tail.back() - worker.back());
        state.SetIterationTime(overhead.back() / 1000);
        desk.clock.advance(4);
    }
    state.counters["overhead_median_ms"] = percentile(overhead, 0.5);
    state.counters["overhead_p95_ms"] = percentile(overhead, 0.95);
    state.counters["release_to_text_median_ms"] = percentile(whole, 0.5);
    state.counters["tail_paced_median_ms"] = percentile(tail, 0.5);
    state.counters["worker_final_median_ms"] = percentile(worker, 0.5);
}
BENCHMARK(BM_PracticeReleaseToFinalText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
