// A theme change against the 16 ms of one frame: with the settings window open on the Appearance page
// (900 × 640) and the meetings window beside it (940 × 580, twenty stored meetings), the app-wide
// appearance is switched between light and dark, after a pause in which the settings window draws
// ahead as in the app, and both windows are laid out and drawn again at 2×, with the median and 95th
// and 99th percentiles of its wall time. The baseline in the same run opens
// the same two windows from scratch. The bundle holds the app's own orb pictures.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "meetings/window/MeetingsView.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/AppearanceChoice.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4DrawAhead.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace marlet;

namespace {

namespace ui = platform::ui;

struct OpenWindowsSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    marlet::testing::FixtureBundle bundle{home.path() / "Applications"};
    std::filesystem::path meetings = home.path() / "Meetings";
    PrefsState st;
    V4State v4;
    V4Local local{V4Local::Effects{[] {}, [] {}}};

    OpenWindowsSetting() {
        auto& environment = platform::Environment::current();
        environment.set("TMPDIR", home.path().string());
        environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
        bundle.copyResources(std::filesystem::path(MARLET_SOURCE_DIR) / "app/resources/onboarding",
                             "onboarding");
        for (int i = 0; i < 20; ++i) {
            MeetingStore::Folder folder{meetings / ("2026-01-" + std::to_string(10 + i) + " 10-00 call")};
            std::filesystem::create_directories(folder.url);
            auto meta =
                MeetingStore::Meta::fresh(platform::Date::fromUnix(1767225600.0 + i * 86400.0), "zoom.us");
            meta.seconds = 1800;
            meta.title = "Weekly review " + std::to_string(i);
            MeetingStore::writeMeta(meta, folder);
            std::ofstream(folder.transcriptURL()) << "**00:00 Me:** Let's move the release to Thursday.\n";
        }
        v4.open(V4Page::appearance);
    }
};

// The two windows as the person has them open, each laid out and drawn once.
struct OpenWindows {
    MeetingsState meetingsState;
    std::shared_ptr<ui::HostingWindow> settings;
    std::shared_ptr<ui::HostingWindow> meetingsWindow;

    explicit OpenWindows(OpenWindowsSetting& setting) : meetingsState(setting.meetings) {
        meetingsState.reload();
        settings =
            ui::HostingWindow::make({.frame = {{0, 0}, V4State::windowSize}},
                                    ui::View(V4Root{&setting.st, &setting.v4, nullptr, &setting.local}));
        meetingsWindow =
            ui::HostingWindow::make({.frame = {{0, 0}, {940, 580}}}, ui::View(MeetingsView{meetingsState}));
        draw();
    }
    void draw() {
        benchmark::DoNotOptimize(settings->render(2));
        benchmark::DoNotOptimize(meetingsWindow->render(2));
    }
    // Both on screen, as the person has them.
    void show() {
        settings->window().orderFront();
        meetingsWindow->window().orderFront();
    }
};

} // namespace

// Light to dark and back, one switch per iteration, both windows drawn again after each, and each
// after the person's pause (untimed), in which the windows draw ahead at idle as they do in the app:
// the settings window what it may show next, and both, as its Appearance page shows, themselves in
// the other scheme.
static void BM_ThemeChangeRedrawsTheOpenWindows(benchmark::State& state) {
    OpenWindowsSetting setting;
    ui::Hosting::current().setSystemColorScheme(ui::ColorScheme::light);
    Appearance::select(AppAppearance::light);
    OpenWindows windows(setting);
    windows.show();
    windows.settings->setDrawAhead([&setting] {
        return V4DrawAhead::views(setting.v4, setting.st, [&setting](V4State& v4) {
            return ui::View(V4Root{&setting.st, &v4, nullptr, &setting.local});
        });
    });
    windows.draw();
    bool dark = false;
    bench::timeEach(
        state,
        [&] {
            dark = !dark;
            Appearance::select(dark ? AppAppearance::dark : AppAppearance::light);
            windows.draw();
        },
        [&] { setting.clock->advance(1); });
}
CLICK_BENCHMARK(BM_ThemeChangeRedrawsTheOpenWindows);

// The baseline: both windows made, laid out and drawn the first time.
static void BM_OpenTheSettingsAndMeetingsWindows(benchmark::State& state) {
    OpenWindowsSetting setting;
    bench::timeEach(state, [&] { OpenWindows windows(setting); });
}
BENCHMARK(BM_OpenTheSettingsAndMeetingsWindows)->Unit(benchmark::kMillisecond);
