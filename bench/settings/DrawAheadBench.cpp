// How long an input event waits while the settings window draws ahead what it may show next: the
// window on home, drawn once with nothing kept before, then quiet, so that it draws the other
// features' stages and the rail's neighbour at idle; meanwhile another thread posts an event to the
// main loop, at a time that moves through the whole drawing from sample to sample (its span measured
// first, with no event to give way to), and the benchmark notes
// how long the event waited until the main loop ran it: the median, the 95th percentile and the
// longest wait in milliseconds, and, beside them, the same wait with no drawing ahead going on.
#include "bench/e2e/Percentile.hpp"
#include "bench/settings/PageSwitchSetting.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/DrawAhead.hpp"
#include "platform/ui/render/DrawingCaches.hpp"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using marlet::bench::PageSwitchSetting;
using Clock = std::chrono::steady_clock;

// The places in the drawing ahead where the event comes, one a sample, evenly over its span.
constexpr int postPlaces = 20;

// The wait of an event another thread posts to the main loop `after` milliseconds from now, while the
// clock moves on a second; when `drawingAhead`, the window has just drawn a frame and draws ahead in
// that second.
double eventWait(PageSwitchSetting& setting, double after, bool drawingAhead) {
    if (drawingAhead) {
        marlet::platform::ui::DrawingCaches::release();
        (void)setting.host().render(2);
    }
    marlet::platform::RunLoop& main = marlet::platform::RunLoop::main();
    std::atomic<Clock::time_point::rep> posted{0};
    double waited = -1;
    // The quiet spell passes first, so that the event comes while the drawing ahead is under way.
    setting.clock->advance(marlet::platform::ui::DrawAhead::quiet / 2);
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(after));
        posted = Clock::now().time_since_epoch().count();
        main.perform([&] {
            waited = std::chrono::duration<double, std::milli>(
                         Clock::now() - Clock::time_point(Clock::duration(posted.load())))
                         .count();
        });
    });
    setting.clock->advance(1);
    poster.join();
    setting.clock->runUntilIdle();
    return waited;
}

// How long the drawing ahead after a frame takes, in milliseconds, when nothing comes to stop it.
double drawingAheadSpan(PageSwitchSetting& setting) {
    marlet::platform::ui::DrawingCaches::release();
    (void)setting.host().render(2);
    setting.clock->advance(marlet::platform::ui::DrawAhead::quiet / 2);
    const Clock::time_point start = Clock::now();
    setting.clock->advance(1);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_InputEventWaitWhileDrawingAhead(benchmark::State& state) {
    PageSwitchSetting setting;
    setting.showHome();
    const double span = drawingAheadSpan(setting);
    state.counters["span_ms"] = span;
    std::vector<double> ahead, idle;
    int sample = 0;
    for (auto _ : state) {
        const double after = span * ((sample++ % postPlaces) + 0.5) / postPlaces;
        ahead.push_back(eventWait(setting, after, true));
        idle.push_back(eventWait(setting, after, false));
    }
    for (const auto& [name, waits] : {std::pair{"ahead", &ahead}, std::pair{"idle", &idle}}) {
        state.counters[std::string(name) + "_median_ms"] = marlet::bench::percentile(*waits, 0.5);
        state.counters[std::string(name) + "_p95_ms"] = marlet::bench::percentile(*waits, 0.95);
        state.counters[std::string(name) + "_max_ms"] = waits->empty() ? 0 : std::ranges::max(*waits);
    }
}

} // namespace

BENCHMARK(BM_InputEventWaitWhileDrawingAhead)->Iterations(20)->Unit(benchmark::kMillisecond);
