// The welcome step's cost on the tour's 1040 x 720 canvas at two pixels per point: its first layout
// and drawing in a new tree (as the window shows it the first time, once over the fonts' first use),
// and one tick of the voice demo, the dictated text one character longer: the rebuild of what read it,
// the layout and the drawing. Each iteration's time is kept; the median and the 95th and 99th
// percentiles are the counters, in milliseconds.
#include "bench/onboarding/OnboardingBenchKit.hpp"
#include "onboarding/views/OnboardingViewport.hpp"
#include "platform/ui/ImageRenderer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace marlet;
namespace ui = platform::ui;
using bench::Wall;

constexpr double scale = 2;

bench::TourFixture welcomeFixture() {
    return bench::TourFixture([](tools::SceneTour& tour) {
        tour.downloading(312'000'000);
        tour.state.voiceDemoPhase.set(OnboardingVoiceDemoPhase::recognizing);
    });
}

void BM_WelcomeFirstLayoutAndDraw(benchmark::State& state) {
    bench::timeFirstLayoutAndDraw(state, welcomeFixture());
}
BENCHMARK(BM_WelcomeFirstLayoutAndDraw)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_VoiceDemoTick(benchmark::State& state) {
    bench::TourFixture f = welcomeFixture();
    ui::ImageRenderer renderer(f.window());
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
        rebuilds.push_back(bench::millisecondsSince(start));
        ui::Bitmap bitmap = renderer.render(OnboardingViewport::designSize, scale);
        benchmark::DoNotOptimize(bitmap.width());
        times.push_back(bench::millisecondsSince(start));
    }
    bench::reportTimes(state, times);
    state.counters["rebuild_median_ms"] = bench::percentile(rebuilds, 0.5);
    state.counters["rebuild_p95_ms"] = bench::percentile(rebuilds, 0.95);
}
BENCHMARK(BM_VoiceDemoTick)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
