#pragma once

// The settings window as a person's earlier runs leave it, for the benchmarks that show it and switch
// its pages: the setting they run in, the phases of a step they time apart, and the pages the rail
// switches to.
#include "bench/common/MeasuredStep.hpp"
#include "bench/e2e/Percentile.hpp"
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
#include <string>
#include <vector>

namespace marlet::bench {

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
    platform::ui::HostingWindow& host() { return *window().host(); }

    void clickAt(const platform::ui::Node& node) {
        const platform::ui::Rect f = node.frame();
        desktop.inputEvents().click(
            host().screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
        clock->runUntilIdle();
    }
    // As after the app's launch, once it is idle: the window's first page drawn ahead hidden.
    void idleAfterLaunch() {
        window().drawAheadAfterLaunch();
        clock->advance(PrefsWindow::aheadAfterLaunch + 1);
    }
    // The window on home with every rail entry shown, drawn once.
    void showHome() {
        window().show(V4Page::home);
        clock->runUntilIdle();
        if (const platform::ui::Node* all = host().find("settings-open-all")) {
            clickAt(*all);
        }
        (void)host().render(2);
    }
    // A person's pause before the next click: the clock moves on a second, in which the window, quiet,
    // draws ahead what it may show next.
    void pause() { clock->advance(1); }
    // The rail's entry of `page`, as the window shows it.
    const platform::ui::Node* railEntry(V4Page page) {
        if (page == V4Page::home) {
            return host().find("settings-home");
        }
        platform::ui::Node* rail = host().find("settings-rail");
        for (const auto& section : V4Nav::sections()) {
            for (const auto& entry : section.items) {
                if (entry.page == page && rail) {
                    return platform::ui::findByText(*rail, entry.en.resolvedString());
                }
            }
        }
        return nullptr;
    }
};

// The wall times of each phase of a step, and of the whole, in milliseconds.
struct PageSwitchPhases {
    using Clock = std::chrono::steady_clock;
    std::vector<double> whole, first, layout, draw;

    static double millisecondsSince(Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // The median and the 95th and 99th percentiles of each, noted as counters; `firstName` names the
    // step's first phase.
    void note(benchmark::State& state, const char* firstName) const {
        const auto put = [&](const std::string& name, const std::vector<double>& values) {
            state.counters[name + "_median_ms"] = percentile(values, 0.5);
            state.counters[name + "_p95_ms"] = percentile(values, 0.95);
            state.counters[name + "_p99_ms"] = percentile(values, 0.99);
        };
        put("total", whole);
        put(firstName, first);
        put("layout", layout);
        put("draw", draw);
    }
    // `act` (the build or the click), then the window's layout and its draw at 2×, each timed.
    void time(PageSwitchSetting& setting, const std::function<void()>& act) {
        const MeasuredStep measured;
        const auto start = Clock::now();
        act();
        first.push_back(millisecondsSince(start));
        const auto laid = Clock::now();
        setting.host().layoutIfNeeded();
        layout.push_back(millisecondsSince(laid));
        const auto drawn = Clock::now();
        benchmark::DoNotOptimize(setting.host().render(2));
        draw.push_back(millisecondsSince(drawn));
        whole.push_back(millisecondsSince(start));
    }
};

inline constexpr V4Page pageSwitchPages[] = {
    V4Page::home,       V4Page::keys,    V4Page::history,  V4Page::dictation,  V4Page::commands,
    V4Page::improve,    V4Page::layout,  V4Page::meetings, V4Page::awake,      V4Page::words,
    V4Page::exclusions, V4Page::general, V4Page::stats,    V4Page::appearance, V4Page::privacy};

} // namespace marlet::bench
