// The settings home page in the window's 900 × 640 at 2×, with the median and 95th and 99th
// percentiles of each wall time: its first layout and draw (the hidden measuring copies of every
// stage included), a click on another row until the new stage is drawn (against 100 ms), and one
// display frame of the playing scene on show (against a 16.7 ms frame), the window drawing ahead at idle
// as in the app, with the bodies that frame evaluates: only the visible stage's scene may take them,
// never the measuring copies.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "settingswindow/V4DrawAhead.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "settingswindow/home/V4HomePage.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

namespace ui = platform::ui;

constexpr ui::Size windowSize{900, 640};

struct HomePageSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    PrefsState st;
    V4State v4;

    HomePageSetting() {
        st.typingToolsAvailable.set(true);
        st.punctuationAvailable.set(true);
        st.clipOn.set(true);
    }
    V4HomePage model() {
        return {&st,  &v4, nullptr, V4Palette::current(ui::ColorScheme::light), V4RootStatistics::model(st),
                false};
    }
    ui::View page() { return model(); }
    std::shared_ptr<ui::HostingWindow> window() {
        auto host = ui::HostingWindow::make({.title = "Home", .frame = {{0, 0}, windowSize}}, page());
        platform::Desktop::current().application().activate();
        host->window().makeKeyAndOrderFront();
        clock->runUntilIdle();
        host->layoutIfNeeded();
        return host;
    }
};

void BM_HomePageFirstDraw(benchmark::State& state) {
    HomePageSetting setting;
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer(setting.page());
        benchmark::DoNotOptimize(renderer.render(windowSize, 2, ui::Color::windowBackground()));
    });
}
BENCHMARK(BM_HomePageFirstDraw)->Unit(benchmark::kMillisecond);

// Clicks go round the rows, each to another feature than the one on show, after the person's pause
// (untimed), in which the page with the other features' stages is drawn ahead as the settings window
// draws it.
void BM_HomePageRowClick(benchmark::State& state) {
    HomePageSetting setting;
    auto host = setting.window();
    host->setDrawAhead([&setting] {
        return V4DrawAhead::views(setting.v4, setting.st, [&setting](V4State& v4) {
            return ui::View(V4HomePage{&setting.st, &v4, nullptr, V4Palette::current(ui::ColorScheme::light),
                                       V4RootStatistics::model(setting.st), false});
        });
    });
    // The page as the person sees it before the first click.
    benchmark::DoNotOptimize(host->render(2));
    const std::vector<V4HomeFeature> features = setting.model().visibleFeatures();
    std::size_t next = 1;
    platform::Point at;
    bench::timeEach(
        state,
        [&] {
            platform::Desktop::current().inputEvents().click(at);
            setting.clock->runUntilIdle();
            host->layoutIfNeeded();
            benchmark::DoNotOptimize(host->render(2));
        },
        [&] {
            setting.clock->advance(1);
            const std::string id =
                "settings-home-feature-" + std::string(rawValue(features[next++ % features.size()]));
            const ui::Rect f = host->find(id)->frame();
            at = host->screenPoint({f.minX() + 8, f.minY() + f.size.height / 2});
        });
}
CLICK_BENCHMARK(BM_HomePageRowClick);

// Each tick of the display the clock moves on a 60 Hz frame (untimed: the timers due run, the scene's
// step among them, and while nothing is drawn the window draws ahead at idle, its blocks between the
// frames, as in the app); then the frame, timed: the window's update and layout, and its draw at 2× when
// it needs one, as the display draws a window only then.
void BM_HomePageSceneTick(benchmark::State& state) {
    HomePageSetting setting;
    auto host = setting.window();
    host->setDrawAhead([&setting] {
        return V4DrawAhead::views(setting.v4, setting.st, [&setting](V4State& v4) {
            return ui::View(V4HomePage{&setting.st, &v4, nullptr, V4Palette::current(ui::ColorScheme::light),
                                       V4RootStatistics::model(setting.st), false});
        });
    });
    benchmark::DoNotOptimize(host->render(2));
    std::uint64_t evaluations = 0;
    std::int64_t ticks = 0;
    std::uint64_t before = 0;
    bench::timeEach(
        state,
        [&] {
            host->layoutIfNeeded();
            if (host->needsDisplay()) {
                benchmark::DoNotOptimize(host->render(2));
            }
            evaluations += host->graph().bodyEvaluations() - before;
            ++ticks;
        },
        [&] {
            before = host->graph().bodyEvaluations();
            setting.clock->advance(1 / 60.0);
        });
    state.counters["bodies_per_tick"] =
        ticks ? static_cast<double>(evaluations) / static_cast<double>(ticks) : 0;
}
// Three seconds of the scene, whatever the machine's speed: the frames measured are the same.
BENCHMARK(BM_HomePageSceneTick)->Unit(benchmark::kMillisecond)->Iterations(180);

} // namespace
