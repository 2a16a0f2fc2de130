// The welcome step's cost on the tour's 1040 x 720 canvas at two pixels per point: its first layout
// and drawing in a new tree (as the window shows it the first time, once over the fonts' first use),
// and one tick of the voice demo, the dictated text one character longer: the rebuild of what read it,
// the layout and the drawing. Each iteration's time is kept; the median and the 95th and 99th
// percentiles are the counters, in milliseconds.
#include "bench/e2e/Percentile.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "tools/render-windows/OnboardingSceneTour.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneStrings.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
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

    Fixture() {
        platform::Desktop::current();
        tools::useRepositoryStrings();
        tour = tools::SceneTour::make(clock);
        tour->downloading(312'000'000);
        tour->state.voiceDemoPhase.set(OnboardingVoiceDemoPhase::recognizing);
    }
    ~Fixture() {
        tour.reset();
        tools::PlatformBound::releaseAll();
    }
    ui::View welcome() const { return OnboardingView{tour->inputs(), {1}}; }
};

double since(Wall::time_point start) {
    return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

void report(benchmark::State& state, const std::vector<double>& times) {
    state.counters["first_ms"] = times.empty() ? 0 : times.front();
    state.counters["median_ms"] = bench::percentile(times, 0.5);
    state.counters["p95_ms"] = bench::percentile(times, 0.95);
    state.counters["p99_ms"] = bench::percentile(times, 0.99);
}

void BM_WelcomeFirstLayoutAndDraw(benchmark::State& state) {
    Fixture f;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Wall::now();
        ui::ImageRenderer renderer(f.welcome());
        ui::Bitmap bitmap = renderer.render(OnboardingViewport::designSize, scale);
        benchmark::DoNotOptimize(bitmap.width());
        times.push_back(since(start));
    }
    report(state, times);
}
BENCHMARK(BM_WelcomeFirstLayoutAndDraw)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_VoiceDemoTick(benchmark::State& state) {
    Fixture f;
    ui::ImageRenderer renderer(f.welcome());
    (void)renderer.render(OnboardingViewport::designSize, scale);
    const std::string sentence = "Polish the slides, send the estimate and call a colleague after lunch.";
    std::size_t shown = 0;
    std::vector<double> times;
    std::vector<double> rebuilds; // the rebuild and layout alone, without the drawing
    for (auto _ : state) {
        shown = shown % sentence.size() + 1;
        const auto start = Wall::now();
        f.tour->state.voiceDemoText.set(sentence.substr(0, shown));
        f.clock->runUntilIdle();
        rebuilds.push_back(since(start));
        ui::Bitmap bitmap = renderer.render(OnboardingViewport::designSize, scale);
        benchmark::DoNotOptimize(bitmap.width());
        times.push_back(since(start));
    }
    report(state, times);
    state.counters["rebuild_median_ms"] = bench::percentile(rebuilds, 0.5);
    state.counters["rebuild_p95_ms"] = bench::percentile(rebuilds, 0.95);
}
BENCHMARK(BM_VoiceDemoTick)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
