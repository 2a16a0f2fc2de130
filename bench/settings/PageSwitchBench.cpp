// The app's own settings window against the 16 ms of one frame, with the state it reloads from a
// seeded home: the first show, from `show` to the first frame drawn at 2×, its build, layout and draw
// timed apart; and a click on each page's rail entry to that page laid out and drawn at 2×, on the
// page's first visit in a fresh window and on a revisit. Each notes the median and the 95th and 99th
// percentiles of its wall time, and of its layout and its draw alone.
#include "bench/common/MeasuredStep.hpp"
#include "bench/e2e/Percentile.hpp"
#include "common/V4Text.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/rail/V4Nav.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace marlet;

namespace {

namespace ui = platform::ui;
using PageSwitchClock = std::chrono::steady_clock;

// A home as a person's earlier runs left it, the app's bundle with its string tables, a fresh
// platform and stand-in desktop; the settings window is the app's own.
struct PageSwitchSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    platform::Desktop& desktop = platform.shared<platform::Desktop>();
    marlet::testing::FixtureBundle bundle{home.path() / "Applications"};

    PageSwitchSetting() {
        platform::Environment::current().set("TMPDIR", home.path().string());
        marlet::testing::installAppStrings(bundle, {"ru", "en"});
        auto& defaults = platform::Defaults::standard();
        (void)defaults.set("dictationAudioDuckingEnabled", true);
        (void)defaults.set("dictation.inputMode", std::string("toggle"));
        (void)defaults.set("meetingAudioDays", std::int64_t{7});
        (void)defaults.set("dictationNoFinalPeriod", true);
    }
    ~PageSwitchSetting() { clock->runUntilIdle(); }

    PrefsWindow& window() { return PrefsWindow::shared(); }
    ui::HostingWindow& host() { return *window().host(); }

    void clickAt(const ui::Node& node) {
        const ui::Rect f = node.frame();
        desktop.inputEvents().click(
            host().screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
        clock->runUntilIdle();
    }
    // The window on home with every rail entry shown, drawn once.
    void showHome() {
        window().show(V4Page::home);
        clock->runUntilIdle();
        if (const ui::Node* all = host().find("settings-open-all")) {
            clickAt(*all);
        }
        (void)host().render(2);
    }
    // The rail's entry of `page`, as the window shows it.
    const ui::Node* railEntry(V4Page page) {
        if (page == V4Page::home) {
            return host().find("settings-home");
        }
        ui::Node* rail = host().find("settings-rail");
        for (const auto& section : V4Nav::sections()) {
            for (const auto& entry : section.items) {
                if (entry.page == page && rail) {
                    return ui::findByText(*rail, entry.en.resolvedString());
                }
            }
        }
        return nullptr;
    }
};

double millisecondsSince(PageSwitchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(PageSwitchClock::now() - start).count();
}

// The wall times of each phase of a step, and of the whole, noted as counters.
struct PageSwitchPhases {
    std::vector<double> whole, first, layout, draw;

    void note(benchmark::State& state, const char* firstName) const {
        const auto put = [&](const std::string& name, const std::vector<double>& values) {
            state.counters[name + "_median_ms"] = bench::percentile(values, 0.5);
            state.counters[name + "_p95_ms"] = bench::percentile(values, 0.95);
            state.counters[name + "_p99_ms"] = bench::percentile(values, 0.99);
        };
        put("total", whole);
        put(firstName, first);
        put("layout", layout);
        put("draw", draw);
    }
    // `act` (the build or the click), then the window's layout and its draw at 2×, each timed.
    void time(PageSwitchSetting& setting, const std::function<void()>& act) {
        const bench::MeasuredStep measured;
        const auto start = PageSwitchClock::now();
        act();
        first.push_back(millisecondsSince(start));
        const auto laid = PageSwitchClock::now();
        setting.host().layoutIfNeeded();
        layout.push_back(millisecondsSince(laid));
        const auto drawn = PageSwitchClock::now();
        benchmark::DoNotOptimize(setting.host().render(2));
        draw.push_back(millisecondsSince(drawn));
        whole.push_back(millisecondsSince(start));
    }
};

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

// A click on the page's rail entry; on a first visit in a fresh window each time, else after the
// page was shown once and home again.
void pageSwitchTo(benchmark::State& state, V4Page page, bool firstVisit) {
    std::unique_ptr<PageSwitchSetting> setting;
    PageSwitchPhases phases;
    const V4Page away = page == V4Page::home ? V4Page::keys : V4Page::home;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstVisit || !setting) {
            setting.reset();
            setting = std::make_unique<PageSwitchSetting>();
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

constexpr V4Page pageSwitchPages[] = {
    V4Page::home,       V4Page::keys,    V4Page::history,  V4Page::dictation,  V4Page::commands,
    V4Page::improve,    V4Page::layout,  V4Page::meetings, V4Page::awake,      V4Page::words,
    V4Page::exclusions, V4Page::general, V4Page::stats,    V4Page::appearance, V4Page::privacy};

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
