// The tour window's cost at two pixels per point, as its root view composes it: the first layout and
// drawing of each step in a new tree (as the window shows it the first time), one step switch's
// rebuild, layout and drawing, and one frame of the closing transition at 1.3 s over a 2880 x 1800
// pixel canvas, against the 16.7 ms a 60 Hz frame allows. Each iteration's time is kept; the median
// and the 95th and 99th percentiles are the counters, in milliseconds.
#include "bench/e2e/Percentile.hpp"
#include "onboarding/cinematic/OnboardingCinematicScene.hpp"
#include "onboarding/cinematic/SolarMoteSprite.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "tools/render-windows/OnboardingSceneTour.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneStrings.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace marlet;
namespace ui = platform::ui;
using Wall = std::chrono::steady_clock;

constexpr double scale = 2;

struct Fixture {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    std::shared_ptr<tools::SceneTour> tour;

    explicit Fixture(OnboardingStep step) {
        platform::Desktop::current();
        tools::useRepositoryStrings();
        tour = tools::SceneTour::make(clock);
        tour->state.layoutAvailable.set(true);
        if (step == OnboardingStep::ready) {
            tour->ready();
        } else {
            tour->downloading(312'000'000);
        }
        tour->state.step.set(step);
    }
    ~Fixture() {
        tour.reset();
        tools::PlatformBound::releaseAll();
    }
    ui::View window() const { return OnboardingView{tour->inputs(), {1}}; }
};

double since(Wall::time_point start) {
    return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

void report(benchmark::State& state, const std::vector<double>& times) {
    state.counters["median_ms"] = bench::percentile(times, 0.5);
    state.counters["p95_ms"] = bench::percentile(times, 0.95);
    state.counters["p99_ms"] = bench::percentile(times, 0.99);
}

void BM_WindowFirstLayoutAndDraw(benchmark::State& state) {
    Fixture f(static_cast<OnboardingStep>(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Wall::now();
        ui::ImageRenderer renderer(f.window());
        ui::Bitmap bitmap = renderer.render(OnboardingViewport::designSize, scale);
        benchmark::DoNotOptimize(bitmap.width());
        times.push_back(since(start));
    }
    report(state, times);
}
BENCHMARK(BM_WindowFirstLayoutAndDraw)
    ->ArgName("step")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Back and forth between the permissions and the ready step, as the footer's buttons move it.
void BM_StepSwitch(benchmark::State& state) {
    Fixture f(OnboardingStep::permissions);
    ui::ImageRenderer renderer(f.window());
    (void)renderer.render(OnboardingViewport::designSize, scale);
    bool ready = false;
    std::vector<double> times;
    for (auto _ : state) {
        ready = !ready;
        const auto start = Wall::now();
        f.tour->state.step.set(ready ? OnboardingStep::ready : OnboardingStep::permissions);
        f.clock->runUntilIdle();
        ui::Bitmap bitmap = renderer.render(OnboardingViewport::designSize, scale);
        benchmark::DoNotOptimize(bitmap.width());
        times.push_back(since(start));
    }
    report(state, times);
}
BENCHMARK(BM_StepSwitch)->Unit(benchmark::kMillisecond)->Iterations(60);

// One frame of the transition in its busiest stretch: every mote in flight, the centre glow and the
// start of the trail, on a canvas of 1440 by 900 points at two pixels a point.
void BM_CinematicFrame(benchmark::State& state) {
    Fixture f(OnboardingStep::ready);
    const ui::Size canvas{1440, 900};
    auto snapshot = std::make_shared<const ui::Bitmap>(
        ui::ImageRenderer(f.window()).render(OnboardingViewport::designSize, scale));
    const OnboardingCinematicScene scene(snapshot, false, canvas, {{200, 90}, OnboardingViewport::designSize},
                                         {720, 876.75}, SolarMoteSprite::warm());
    ui::ImageRenderer renderer(
        ui::CanvasView([&scene](ui::Canvas& drawn, const ui::Rect&) { scene.draw(drawn, false, 1.3); }));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Wall::now();
        ui::Bitmap bitmap = renderer.render(canvas, scale);
        benchmark::DoNotOptimize(bitmap.width());
        times.push_back(since(start));
    }
    report(state, times);
    state.counters["budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_CinematicFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
