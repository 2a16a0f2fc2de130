// A new person's first launch on the onboarding desk, with the model downloading from the stand-in
// host: from the start of the launch to the welcome window's first drawn frame, and from the download
// question's Return to the status panel's first progress. Median, p95 and p99 over repetitions; the
// goal for both is well under a second.
#include "bench/e2e/Percentile.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "tests/e2e/desk/OnboardingDesk.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace marlet;
using marlet::testing::OnboardingDesk;
using WallClock = std::chrono::steady_clock;

namespace {

double secondsSince(WallClock::time_point from) {
    return std::chrono::duration<double>(WallClock::now() - from).count();
}

void firstLaunches(benchmark::internal::Benchmark* bench);

} // namespace

static void BM_FirstLaunchToWelcomeFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = WallClock::now();
        OnboardingDesk desk;
        auto frame = desk.window()->render();
        benchmark::DoNotOptimize(frame);
        state.SetIterationTime(secondsSince(start));
    }
}

static void BM_ConsentReturnToFirstProgress(benchmark::State& state) {
    for (auto _ : state) {
        OnboardingDesk desk;
        auto& model = FirstRunVoiceModel::shared();
        // The stand-in model arrives whole in one read: the first progress is its first bytes.
        (void)desk.pace([&] { return model.receivedBytes() > 0 || model.isReady(); }, 10);
        state.SetIterationTime(secondsSince(desk.consentAnsweredAt().value_or(WallClock::now())));
    }
}

namespace {

// One desk per repetition: each launch is a new person's first.
void firstLaunches(benchmark::internal::Benchmark* bench) {
    bench->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p95",
                            [](const std::vector<double>& v) { return marlet::bench::percentile(v, 0.95); })
        ->ComputeStatistics("p99",
                            [](const std::vector<double>& v) { return marlet::bench::percentile(v, 0.99); });
}

} // namespace

BENCHMARK(BM_FirstLaunchToWelcomeFrame)->Apply(firstLaunches);
BENCHMARK(BM_ConsentReturnToFirstProgress)->Apply(firstLaunches);
