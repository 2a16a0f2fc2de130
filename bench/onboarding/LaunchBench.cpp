// A fresh installation's launch decision up to the welcome window's first drawn frame: the milestones
// and the first-run defaults written, the tour's window made and shown on the welcome step, and its
// content laid out and drawn once. The download is put off, so nothing is fetched. Median, p95 and
// p99 over repetitions; the goal is well under a second.
#include "bench/e2e/Percentile.hpp"
#include "common/OnboardingMilestones.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

static void BM_FreshLaunchToWelcomeFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<marlet::testing::BenchDesk>();
        platform::gpu::GpuSwitches::current().noDevice = true;
        (void)platform::Defaults::standard().set(OnboardingMilestones::downloadChoiceKey, false);
        state.ResumeTiming();
        auto& tour = PermissionsOnboarding::shared();
        tour.decideLaunch();
        desk->clock->runUntilIdle();
        auto frame = tour.window()->render();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        tour.finish();
        desk->clock->advance(60);
        desk.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreshLaunchToWelcomeFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return marlet::bench::percentile(v, 0.95); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return marlet::bench::percentile(v, 0.99); });
