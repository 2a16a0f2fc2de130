// The settings rail's search against the 16 ms of one frame: the filter of every section for one
// search text, beside a baseline of one entry's haystack lower-cased; and one keystroke in the search
// field as the window shows it (the state written, the 900 × 640 window rebuilt, laid out and drawn at
// 2×), beside a blank bitmap of the window's size. Each notes its median and its 95th and 99th
// percentiles of wall time.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Shape.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4Root.hpp"
#include "settingswindow/rail/V4Rail.hpp"
#include "settingswindow/rail/V4Search.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace marlet;

namespace {

namespace ui = platform::ui;

// The repository's strings in a fresh home, the interface in Russian so every title resolves.
struct RailBenchSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    PrefsState st;
    V4State v4;
    V4Palette p = V4Palette::current(ui::ColorScheme::light);

    RailBenchSetting() {
        auto& environment = platform::Environment::current();
        environment.set("TMPDIR", home.path().string());
        environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
        environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "ru");
        st.punctuationAvailable.set(true);
        st.typingToolsAvailable.set(true);
    }
};

// What a person types, one keystroke after another, and back.
const std::vector<std::string> searchKeystrokes{"д", "ди", "дик", "дикт", "дик", "ди", "д", ""};

} // namespace

static void BM_RailOneHaystackLowercasedBaseline(benchmark::State& state) {
    RailBenchSetting setting;
    const std::string haystack = V4Search::keywords().at(V4Page::privacy);
    bench::timeEach(state, [&] { benchmark::DoNotOptimize(platform::Text::lowercased(haystack)); });
}
BENCHMARK(BM_RailOneHaystackLowercasedBaseline)->Unit(benchmark::kMicrosecond);

static void BM_RailFilterOfEverySection(benchmark::State& state) {
    RailBenchSetting setting;
    setting.v4.setQuery("дикт");
    const V4Rail rail{&setting.v4, &setting.st, setting.p};
    bench::timeEach(state, [&] {
        for (const V4Nav::Section& section : V4Nav::sections()) {
            benchmark::DoNotOptimize(rail.visibleItems(section.items));
        }
    });
}
BENCHMARK(BM_RailFilterOfEverySection)->Unit(benchmark::kMicrosecond);

static void BM_WindowBlankBitmapBaseline(benchmark::State& state) {
    RailBenchSetting setting;
    ui::ImageRenderer renderer(ui::Shape::rectangle().fill(ui::Color::clear()));
    bench::timeEach(state, [&] {
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}
BENCHMARK(BM_WindowBlankBitmapBaseline)->Unit(benchmark::kMillisecond);

static void BM_SearchKeystrokeRebuildLayoutAndDraw(benchmark::State& state) {
    RailBenchSetting setting;
    ui::ImageRenderer renderer(V4Root{&setting.st, &setting.v4, nullptr, nullptr});
    benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    std::size_t next = 0;
    bench::timeEach(state, [&] {
        setting.v4.setQuery(searchKeystrokes[next++ % searchKeystrokes.size()]);
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}
CLICK_BENCHMARK(BM_SearchKeystrokeRebuildLayoutAndDraw);
