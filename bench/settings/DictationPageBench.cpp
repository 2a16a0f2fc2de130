// The Dictation page against the 16 ms of one frame: built, laid out and drawn at 2× in the 900 × 640
// window from scratch, as when the person opens it, and again after one progress tick of a model
// download, the redraw that repeats while the model arrives; the median and 95th and 99th
// percentiles of its wall time.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

namespace ui = platform::ui;

// Live typing's model downloading, so the page carries its download row.
struct DictationBenchSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    PrefsState st;
    V4State v4;
    V4Local local{V4Local::Effects{[] {}, [] {}}};

    DictationBenchSetting() {
        auto& environment = platform::Environment::current();
        environment.set("TMPDIR", home.path().string());
        environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
        environment.set("MARLET_STAND_MIC", "");
        st.modelID.set("parakeet-tdt-v3");
        st.nativePilotBusy.set(true);
        st.dictationHistoryCount.set(12);
        st.dictationStorage.set({.saved = 48200000, .temporary = 1200000, .history = 5300});
        v4.open(V4Page::dictation);
    }
};

} // namespace

static void BM_DictationPageFirstBuildLayoutAndDraw(benchmark::State& state) {
    DictationBenchSetting setting;
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer(V4Root{&setting.st, &setting.v4, nullptr, &setting.local});
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}
BENCHMARK(BM_DictationPageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_DictationPageProgressTick(benchmark::State& state) {
    DictationBenchSetting setting;
    ui::ImageRenderer renderer(V4Root{&setting.st, &setting.v4, nullptr, &setting.local});
    benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    double progress = 0;
    bench::timeEach(state, [&] {
        progress = progress >= 0.99 ? 0 : progress + 0.01;
        setting.st.nativePilotProgress.set(progress);
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}
CLICK_BENCHMARK(BM_DictationPageProgressTick);
