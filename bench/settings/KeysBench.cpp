// The settings' key pictures against the 16 ms of one frame, each with the median and 95th and 99th
// percentiles of its wall time: the keyboard map laid out and drawn at 2× from scratch, beside a blank
// bitmap of its size; and a listening keycap after one key press the person waits on, delivered by the
// stand-in desktop to the recorder's capture view, judged, rebuilt, laid out and drawn at 2×, beside
// the same window drawn without a press.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Shape.hpp"
#include "settings/keys/V4KeyColors.hpp"
#include "settings/keys/V4KeyboardMap.hpp"
#include "settings/keys/V4Keycap.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace marlet;

namespace {

namespace ui = platform::ui;

constexpr ui::Size mapSize{644, V4KeyboardMap::height};
constexpr ui::Size keycapWindow{260, 80};

struct KeysBenchSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    V4Palette p = V4Palette::current(ui::ColorScheme::light);
};

ui::View lit(const V4Palette& p) {
    const V4Key rightOption{"⌥", "r", false, std::nullopt};
    V4Key optionTwice = rightOption;
    optionTwice.doublePress = true;
    return V4KeyboardMap{{{{"⌘", "r", false, std::nullopt}, V4KeyColors::dictation, "Dictation"},
                          {rightOption, V4KeyColors::commands, "Voice commands"},
                          {optionTwice, V4KeyColors::polish, "Proofreading"}},
                         p};
}

void drawEach(benchmark::State& state, const std::function<ui::View(const V4Palette&)>& view) {
    KeysBenchSetting setting;
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer(view(setting.p));
        benchmark::DoNotOptimize(renderer.render(mapSize, 2, ui::Color::windowBackground()));
    });
}

// A keycap in a key window of the app, listening after a click.
struct ListeningKeycap : KeysBenchSetting {
    platform::Desktop& desktop = platform::Desktop::current();
    std::shared_ptr<ui::HostingWindow> host;

    explicit ListeningKeycap(bool listening) {
        V4KeyRecorder recorder{
            *ShortcutBinding::modifierOnly(54), false, {}, [](std::optional<ShortcutBinding>) {}};
        host = ui::HostingWindow::make(
            {.title = "Keys", .frame = {{100, 100}, keycapWindow}},
            ui::View(V4Keycap{{"⌘", "r", false, std::nullopt}, p, recorder, false, false, nullptr}));
        desktop.application().activate();
        host->window().makeKeyAndOrderFront();
        clock->runUntilIdle();
        if (listening) {
            desktop.inputEvents().click(host->screenPoint({V4Keycap::width / 2, 20}));
            clock->runUntilIdle();
        }
        // The keycap as the person sees it before the first press.
        benchmark::DoNotOptimize(host->render(2));
    }
    ~ListeningKeycap() {
        V4ShortcutRecorderFocus::shared().stop();
        host->window().close();
        clock->runUntilIdle();
    }
};

} // namespace

static void BM_KeyboardMapBlankBitmapBaseline(benchmark::State& state) {
    drawEach(state, [](const V4Palette&) { return ui::Shape::rectangle().fill(ui::Color::clear()); });
}
BENCHMARK(BM_KeyboardMapBlankBitmapBaseline)->Unit(benchmark::kMillisecond);

static void BM_KeyboardMapLayoutAndDrawAt2x(benchmark::State& state) {
    drawEach(state, lit);
}
BENCHMARK(BM_KeyboardMapLayoutAndDrawAt2x)->Unit(benchmark::kMillisecond);

static void BM_KeycapWindowDrawBaseline(benchmark::State& state) {
    ListeningKeycap keycap(true);
    bench::timeEach(state, [&] { benchmark::DoNotOptimize(keycap.host->render(2)); });
}
BENCHMARK(BM_KeycapWindowDrawBaseline)->Unit(benchmark::kMillisecond);

// A key without a modifier: refused, so the keycap keeps listening and shows the refusal again.
static void BM_ListeningKeycapAfterOneCaptureEvent(benchmark::State& state) {
    ListeningKeycap keycap(true);
    if (!V4ShortcutRecorderFocus::shared().owner()) {
        state.SkipWithError("the keycap did not start listening");
        return;
    }
    bench::timeEach(
        state,
        [&] {
            keycap.desktop.inputEvents().pressKey(platform::KeyCode::a);
            keycap.clock->runUntilIdle();
            benchmark::DoNotOptimize(keycap.host->render(2));
        },
        [&] {
            keycap.desktop.inputEvents().releaseKey(platform::KeyCode::a);
            keycap.clock->runUntilIdle();
        });
    if (!V4ShortcutRecorderFocus::shared().owner() ||
        !keycap.host->findText("Hold ⌘, ⌥ or ⌃ first, then the key")) {
        state.SkipWithError("the press was not refused while listening");
    }
}
CLICK_BENCHMARK(BM_ListeningKeycapAfterOneCaptureEvent);
