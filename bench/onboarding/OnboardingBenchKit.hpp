#pragma once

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
#include <functional>
#include <memory>
#include <vector>

namespace marlet::bench {

using Wall = std::chrono::steady_clock;

// The tour's objects on a platform of their own, on a manual clock, in English, set up as given.
struct TourFixture {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    std::shared_ptr<tools::SceneTour> tour;

    explicit TourFixture(const std::function<void(tools::SceneTour&)>& setup) {
        platform::Desktop::current();
        tools::useRepositoryStrings();
        tour = tools::SceneTour::make(clock);
        setup(*tour);
    }
    ~TourFixture() {
        tour.reset();
        tools::PlatformBound::releaseAll();
    }
    // The whole window at its design size.
    platform::ui::View window() const { return OnboardingView{tour->inputs(), {1}}; }
};

// Milliseconds since `start` on the wall clock.
inline double millisecondsSince(Wall::time_point start) {
    return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

// The first iteration's time (fonts and caches met for the first time), the median and the 95th and
// 99th percentiles of the kept times, as counters in milliseconds.
inline void reportTimes(benchmark::State& state, const std::vector<double>& times) {
    state.counters["first_ms"] = times.empty() ? 0 : times.front();
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["p99_ms"] = percentile(times, 0.99);
}

// Each iteration lays the whole window out and draws it at two pixels a point in a new tree, as the
// window shows it the first time.
inline void timeFirstLayoutAndDraw(benchmark::State& state, const TourFixture& fixture) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Wall::now();
        platform::ui::ImageRenderer renderer(fixture.window());
        platform::ui::Bitmap bitmap = renderer.render(OnboardingViewport::designSize, 2);
        benchmark::DoNotOptimize(bitmap.width());
        times.push_back(millisecondsSince(start));
    }
    reportTimes(state, times);
}

} // namespace marlet::bench
