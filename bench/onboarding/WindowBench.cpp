// The tour window's cost at two pixels per point, as its root view composes it: the first layout and
// drawing of each step in a new tree (as the window shows it the first time), one step switch's
// rebuild, layout and drawing, and one frame of the closing transition at 1.3 s over a 2880 x 1800
// pixel canvas, against the 16.7 ms a 60 Hz frame allows. Each iteration's time is kept; the median
// and the 95th and 99th percentiles are the counters, in milliseconds.
#include "bench/onboarding/OnboardingBenchKit.hpp"
#include "onboarding/cinematic/OnboardingCinematicScene.hpp"
#include "onboarding/cinematic/SolarMoteSprite.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageRenderer.hpp"

#include <memory>
#include <vector>

namespace {

using namespace marlet;
namespace ui = platform::ui;
using bench::Wall;

constexpr double scale = 2;

// The tour on `step`, the model on its way down, or ready on the ready step.
bench::TourFixture fixtureOn(OnboardingStep step) {
    return bench::TourFixture([step](tools::SceneTour& tour) {
        tour.state.layoutAvailable.set(true);
        if (step == OnboardingStep::ready) {
            tour.ready();
        } else {
            tour.downloading(312'000'000);
        }
        tour.state.step.set(step);
    });
}

void BM_WindowFirstLayoutAndDraw(benchmark::State& state) {
    bench::timeFirstLayoutAndDraw(state, fixtureOn(static_cast<OnboardingStep>(state.range(0))));
}
BENCHMARK(BM_WindowFirstLayoutAndDraw)
    ->ArgName("step")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Back and forth between the permissions and the ready step, as the footer's buttons move it.
void BM_StepSwitch(benchmark::State& state) {
    bench::TourFixture f = fixtureOn(OnboardingStep::permissions);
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
        times.push_back(bench::millisecondsSince(start));
    }
    bench::reportTimes(state, times);
}
BENCHMARK(BM_StepSwitch)->Unit(benchmark::kMillisecond)->Iterations(60);

// One frame of the transition in its busiest stretch: every mote in flight, the centre glow and the
// start of the trail, on a canvas of 1440 by 900 points at two pixels a point.
void BM_CinematicFrame(benchmark::State& state) {
    bench::TourFixture f = fixtureOn(OnboardingStep::ready);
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
        times.push_back(bench::millisecondsSince(start));
    }
    bench::reportTimes(state, times);
    state.counters["budget_ms"] = 1000.0 / 60;
}
BENCHMARK(BM_CinematicFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
