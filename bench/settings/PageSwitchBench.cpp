// The app's own settings window against the 16 ms of one frame, with the state it reloads from a
// seeded home: the first show, from `show` to the first frame drawn at 2× with nothing drawn before
// it, its build, layout and draw timed apart; and a click on each page's rail entry to that page laid
// out and drawn at 2×, on the page's first visit in a fresh window, shown as after the app's launch,
// and on a revisit. Each notes the median and the 95th and 99th
// percentiles of its wall time, and of its layout and its draw alone.
#include "bench/settings/PageSwitchSetting.hpp"
#include "settings/V4Page.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace marlet;
using marlet::bench::pageSwitchPages;
using marlet::bench::PageSwitchPhases;
using marlet::bench::PageSwitchSetting;

namespace {

namespace ui = platform::ui;

void pageSwitchFirstShow(benchmark::State& state) {
    std::unique_ptr<PageSwitchSetting> setting;
    PageSwitchPhases phases;
    for (auto _ : state) {
        state.PauseTiming();
        setting.reset();
        setting = std::make_unique<PageSwitchSetting>();
        state.ResumeTiming();
        phases.time(*setting, [&] {
            setting->window().show(V4Page::home);
            setting->clock->runUntilIdle();
        });
    }
    phases.note(state, "build");
}

// A click on the page's rail entry; on a first visit in a fresh window each time, shown as after the
// app's launch (which drew its first page ahead once idle), else after the page was shown once and home
// again.
void pageSwitchTo(benchmark::State& state, V4Page page, bool firstVisit) {
    std::unique_ptr<PageSwitchSetting> setting;
    PageSwitchPhases phases;
    const V4Page away = page == V4Page::home ? V4Page::keys : V4Page::home;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstVisit || !setting) {
            setting.reset();
            setting = std::make_unique<PageSwitchSetting>();
            setting->idleAfterLaunch();
            setting->showHome();
            if (page == V4Page::home || !firstVisit) {
                setting->clickAt(*setting->railEntry(away));
                (void)setting->host().render(2);
            }
        }
        if (!firstVisit) {
            setting->clickAt(*setting->railEntry(page));
            (void)setting->host().render(2);
            setting->clickAt(*setting->railEntry(away));
            (void)setting->host().render(2);
        }
        const ui::Node* entry = setting->railEntry(page);
        if (!entry) {
            state.SkipWithError("the rail has no entry for the page");
            break;
        }
        state.ResumeTiming();
        phases.time(*setting, [&] { setting->clickAt(*entry); });
    }
    phases.note(state, "click");
}

// Every page's first visit and revisit, named by the page's raw value.
const bool pageSwitchRegistered = [] {
    benchmark::RegisterBenchmark("BM_SettingsFirstShow", pageSwitchFirstShow)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    for (const V4Page page : pageSwitchPages) {
        const std::string name(v4PageNames.rawValue(page));
        benchmark::RegisterBenchmark(("BM_SettingsPageSwitch/" + name + "/first").c_str(),
                                     [page](benchmark::State& state) { pageSwitchTo(state, page, true); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(8);
        benchmark::RegisterBenchmark(("BM_SettingsPageSwitch/" + name + "/revisit").c_str(),
                                     [page](benchmark::State& state) { pageSwitchTo(state, page, false); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    return true;
}();

} // namespace
