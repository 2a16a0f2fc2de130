// The General, Keyboard shortcuts and Keep Mac awake pages against the 16 ms of one frame: each page
// built, laid out and drawn at 2× in the 900 × 640 window from scratch, as when the person opens it,
// with the median and 95th and 99th percentiles of its wall time; the blank window bitmap is the
// baseline in the same run, beside the window around a page that is only its title; and each page
// again after one of its switches flipped, the frame a person waits on, as for the main switch of
// the Dictation, Voice commands, Proofreading, Layout auto-fix, Meetings and Privacy pages, and the
// statistics page after its month changed.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4DrawAhead.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

namespace ui = platform::ui;

struct PagesBenchSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    PrefsState st;
    V4State v4;
    V4Local local{V4Local::Effects{[] {}, [] {}}};

    PagesBenchSetting() {
        auto& environment = platform::Environment::current();
        environment.set("TMPDIR", home.path().string());
        environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
        environment.set("MARLET_STAND_MIC", "");
        st.punctuationAvailable.set(true);
        st.typingToolsAvailable.set(true);
        st.updateCheckAvailable.set(true);
        st.updaterAvailable.set(true);
        st.updateVersion.set("2.4.0");
        st.commandKey.set(ShortcutBinding::modifierOnly(61));
        st.punctuationKey.set(ShortcutBinding::modifierOnly(58));
        st.stayAwakeOn.set(true);
        st.stayAwakeUntil.set(1767017100);
        local.news.set(true);
    }
};

void firstDrawing(benchmark::State& state, V4Page page) {
    PagesBenchSetting setting;
    setting.v4.open(page);
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer(V4Root{&setting.st, &setting.v4, nullptr, &setting.local});
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}

// The page open, then one of its switches flipped: the page rebuilt, laid out and drawn again.
void switchFlipped(benchmark::State& state, V4Page page, platform::ui::Published<bool> PrefsState::*field) {
    PagesBenchSetting setting;
    setting.v4.open(page);
    ui::ImageRenderer renderer(V4Root{&setting.st, &setting.v4, nullptr, &setting.local});
    benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    bench::timeEach(state, [&] {
        (setting.st.*field).set(!(setting.st.*field).get());
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}

} // namespace

// The window around a page: the rail and the home page, which is only its title here.
static void BM_WindowWithTitledPageFirstDrawBaseline(benchmark::State& state) {
    firstDrawing(state, V4Page::home);
}
BENCHMARK(BM_WindowWithTitledPageFirstDrawBaseline)->Unit(benchmark::kMillisecond);

static void BM_GeneralPageFirstBuildLayoutAndDraw(benchmark::State& state) {
    firstDrawing(state, V4Page::general);
}
BENCHMARK(BM_GeneralPageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_KeysPageFirstBuildLayoutAndDraw(benchmark::State& state) {
    firstDrawing(state, V4Page::keys);
}
BENCHMARK(BM_KeysPageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_AwakePageFirstBuildLayoutAndDraw(benchmark::State& state) {
    firstDrawing(state, V4Page::awake);
}
BENCHMARK(BM_AwakePageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_GeneralPageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::general, &PrefsState::autostartOn);
}
CLICK_BENCHMARK(BM_GeneralPageSwitchFlipped);

static void BM_KeysPageRowShownOrHidden(benchmark::State& state) {
    switchFlipped(state, V4Page::keys, &PrefsState::typingToolsAvailable);
}
CLICK_BENCHMARK(BM_KeysPageRowShownOrHidden);

static void BM_AwakePageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::awake, &PrefsState::stayAwakeMenuButton);
}
CLICK_BENCHMARK(BM_AwakePageSwitchFlipped);

static void BM_DictationPageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::dictation, &PrefsState::audioDuckingOn);
}
CLICK_BENCHMARK(BM_DictationPageSwitchFlipped);

static void BM_CommandsPageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::commands, &PrefsState::selectionActionsEnabled);
}
CLICK_BENCHMARK(BM_CommandsPageSwitchFlipped);

static void BM_ImprovePageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::improve, &PrefsState::punctuationEnabled);
}
CLICK_BENCHMARK(BM_ImprovePageSwitchFlipped);

static void BM_LayoutPageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::layout, &PrefsState::layoutEnabled);
}
CLICK_BENCHMARK(BM_LayoutPageSwitchFlipped);

static void BM_MeetingsPageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::meetings, &PrefsState::meetingPolishOn);
}
CLICK_BENCHMARK(BM_MeetingsPageSwitchFlipped);

static void BM_PrivacyPageSwitchFlipped(benchmark::State& state) {
    switchFlipped(state, V4Page::privacy, &PrefsState::clipOn);
}
CLICK_BENCHMARK(BM_PrivacyPageSwitchFlipped);

// The statistics page open, then its month arrow taken: the month before and back again in turn, each
// after the person's pause (untimed), in which the window draws ahead at idle as the settings window
// does.
static void BM_StatsPageMonthChanged(benchmark::State& state) {
    PagesBenchSetting setting;
    setting.v4.open(V4Page::stats);
    const auto root = [&setting](V4State& v4) {
        return ui::View(V4Root{&setting.st, &v4, nullptr, &setting.local});
    };
    ui::ImageRenderer renderer(root(setting.v4));
    renderer.setDrawAhead([&setting, root] { return V4DrawAhead::views(setting.v4, setting.st, root); });
    benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    const platform::Date shown = setting.st.statsMonth.get();
    const platform::Date before = shown - 31 * 86400.0;
    bool back = false;
    bench::timeEach(
        state,
        [&] {
            back = !back;
            setting.st.statsMonth.set(back ? before : shown);
            benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
        },
        [&] { setting.clock->advance(1); });
}
CLICK_BENCHMARK(BM_StatsPageMonthChanged);
