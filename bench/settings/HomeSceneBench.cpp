// One frame of each home scene in its busiest step against the 16.7 ms of a 60 Hz frame, with the
// median and 95th and 99th percentiles of its wall time: played in the stage's window (the clock's
// body, layout and draw at 2× of the 416-point stage), and built from scratch each frame, the moment
// moving through the step from frame to frame. Beside them, the rebuilds of the scene a rest tick on the last
// step causes in a playing stage on the desktop (none is the rule).
#include "bench/settings/FrameTiming.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "settings/home/V4HomeStage.hpp"
#include "settings/scenes/V4HomeScenes.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

namespace ui = platform::ui;

constexpr ui::Size stageSize{416, 470};

struct HomeSceneSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    V4Palette p = V4Palette::current(ui::ColorScheme::light);

    V4SceneKit kit(V4HomeFeature feature) const {
        return {p,
                tint(feature, p),
                {*ShortcutBinding::modifierOnly(54), ShortcutBinding::modifierOnly(61), std::nullopt, false,
                 false}};
    }
    V4HomeStage stage(V4HomeFeature feature, V4HomeScene scene) const {
        return {{feature, true, true, false},
                InterfaceText::verbatim("A line about the feature."),
                std::move(scene),
                ui::Text::verbatim("footer"),
                p,
                false};
    }
};

// The stage whose scene shows `step` at `local` seconds, whatever its player says.
void busiestFrames(benchmark::State& state, V4HomeFeature feature, int step) {
    HomeSceneSetting setting;
    const V4HomeScene scene = V4HomeScenes::make(feature, setting.kit(feature));
    int frame = 0;
    bench::timeEach(state, [&] {
        const double local = (frame++ % 90) / 60.0;
        V4HomeScene moment{scene.count, [draw = scene.draw, step, local](const V4SceneFrame& f) {
                               return draw({f.count, step, local});
                           }};
        ui::ImageRenderer renderer(setting.stage(feature, std::move(moment)));
        benchmark::DoNotOptimize(renderer.render(stageSize, 2, ui::Color::windowBackground()));
    });
}

// The same frames in a playing stage's window, as the display link makes them: the clock advanced by
// one 60 Hz frame, the scene clock's body evaluated, the tree laid out again and drawn at 2×. A new
// window is set up (untimed) on the step's start every 80 frames, before the step ends.
void playedFrames(benchmark::State& state, V4HomeFeature feature, int step) {
    HomeSceneSetting setting;
    const V4HomeScene scene = V4HomeScenes::make(feature, setting.kit(feature));
    std::shared_ptr<ui::HostingWindow> host;
    int frame = 0;
    bench::timeEach(
        state,
        [&] {
            setting.clock->advance(1 / 60.0);
            host->layoutIfNeeded();
            benchmark::DoNotOptimize(host->render(2));
        },
        [&] {
            if (frame++ % 80 == 0) {
                host.reset();
                setting.clock->runUntilIdle();
                host = ui::HostingWindow::make({.title = "Home", .frame = {{100, 100}, stageSize}},
                                               ui::View(setting.stage(feature, scene)));
                platform::Desktop::current().application().activate();
                host->window().makeKeyAndOrderFront();
                setting.clock->runUntilIdle();
                setting.clock->advance(1.5 * step + 0.01);
                host->layoutIfNeeded();
            }
        });
}

void BM_DictationTypingPlayedFrame(benchmark::State& state) {
    playedFrames(state, V4HomeFeature::dictation, 3);
}
BENCHMARK(BM_DictationTypingPlayedFrame)->Unit(benchmark::kMillisecond);

void BM_CommandsTypingPlayedFrame(benchmark::State& state) {
    playedFrames(state, V4HomeFeature::commands, 3);
}
BENCHMARK(BM_CommandsTypingPlayedFrame)->Unit(benchmark::kMillisecond);

void BM_MeetingStep3PlayedFrame(benchmark::State& state) {
    playedFrames(state, V4HomeFeature::meetings, 3);
}
BENCHMARK(BM_MeetingStep3PlayedFrame)->Unit(benchmark::kMillisecond);

void BM_DictationTypingFrame(benchmark::State& state) {
    busiestFrames(state, V4HomeFeature::dictation, 3);
}
BENCHMARK(BM_DictationTypingFrame)->Unit(benchmark::kMillisecond);

void BM_CommandsTypingFrame(benchmark::State& state) {
    busiestFrames(state, V4HomeFeature::commands, 3);
}
BENCHMARK(BM_CommandsTypingFrame)->Unit(benchmark::kMillisecond);

void BM_MeetingStep3Frame(benchmark::State& state) {
    busiestFrames(state, V4HomeFeature::meetings, 3);
}
BENCHMARK(BM_MeetingStep3Frame)->Unit(benchmark::kMillisecond);

// A blank bitmap of the stage's size: what a frame costs before anything is drawn.
void BM_StageBlankBitmapBaseline(benchmark::State& state) {
    HomeSceneSetting setting;
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer{ui::View()};
        benchmark::DoNotOptimize(renderer.render(stageSize, 2, ui::Color::windowBackground()));
    });
}
BENCHMARK(BM_StageBlankBitmapBaseline)->Unit(benchmark::kMillisecond);

// A playing stage in a window: the scene's draws during the second rest tick on its last step, after
// the step's animation has ended.
void BM_RestTickRebuilds(benchmark::State& state) {
    int rebuilds = 0;
    int ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HomeSceneSetting setting;
        auto draws = std::make_shared<int>(0);
        const V4HomeScene scene =
            V4HomeScenes::make(V4HomeFeature::polish, setting.kit(V4HomeFeature::polish));
        V4HomeScene counted{scene.count, [draw = scene.draw, draws](const V4SceneFrame& f) {
                                ++*draws;
                                return draw(f);
                            }};
        auto host =
            ui::HostingWindow::make({.title = "Home", .frame = {{100, 100}, stageSize}},
                                    ui::View(setting.stage(V4HomeFeature::polish, std::move(counted))));
        platform::Desktop::current().application().activate();
        host->window().makeKeyAndOrderFront();
        setting.clock->runUntilIdle();
        // The last step comes at tick count - 1 and animates until tick count, the first rest tick.
        setting.clock->advance(1.5 * scene.count + 0.1);
        host->layoutIfNeeded();
        *draws = 0;
        state.ResumeTiming();
        setting.clock->advance(1.5);
        host->layoutIfNeeded();
        state.PauseTiming();
        rebuilds += *draws;
        ++ticks;
        host.reset();
        state.ResumeTiming();
    }
    state.counters["rebuilds_per_rest_tick"] = ticks ? static_cast<double>(rebuilds) / ticks : 0;
}
BENCHMARK(BM_RestTickRebuilds)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
