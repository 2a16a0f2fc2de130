// The Meetings, History, Privacy and Appearance pages against the 16 ms of one frame: each page built,
// laid out and drawn at 2× in the 900 × 640 window from scratch, as when the person opens it (History
// with 50 dictations and 60 clipboard snippets, on its dictation and clipboard lists), with the median
// and 95th and 99th percentiles of its wall time; and the Appearance page drawn again after one
// placement tap, the screen preview's orb moved; the History page with 50 AI replies too, drawn again
// after a tab switch and after a pin click, with the pictures drawn lately kept or let go. The bundle
// holds the app's own orb pictures.
#include "bench/settings/FirstPass.hpp"
#include "bench/settings/FrameTiming.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "quick/CloudActionHistory.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/V4DrawAhead.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace marlet;

namespace {

namespace ui = platform::ui;

struct RecordsPagesSetting {
    marlet::testing::TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    marlet::testing::FixtureBundle bundle{home.path() / "Applications"};
    PrefsState st;
    V4State v4;
    V4Local local{V4Local::Effects{[] {}, [] {}}};

    RecordsPagesSetting() {
        auto& environment = platform::Environment::current();
        environment.set("TMPDIR", home.path().string());
        environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
        bundle.copyResources(std::filesystem::path(MARLET_SOURCE_DIR) / "app/resources/onboarding",
                             "onboarding");
        const platform::Date now = platform::Clock::active().now();
        std::vector<std::string> dictations;
        for (int i = 0; i < 50; ++i) {
            dictations.push_back("Dictation " + std::to_string(i) +
                                 ": let's move the review to Thursday and ask Anna to join the call.");
        }
        st.dictationHistoryItems.set(std::move(dictations));
        st.dictationHistoryCount.set(50);
        std::vector<ClipboardItem> clips;
        for (int i = 0; i < 60; ++i) {
            clips.push_back({"ID-" + std::to_string(i),
                             "snippet " + std::to_string(i) + " copied from the browser", now - 600.0 * i,
                             i < 10});
        }
        st.clipboardItems.set(std::move(clips));
    }
    void recordReplies() {
        const platform::Date now = platform::Clock::active().now();
        for (int i = 0; i < 50; ++i) {
            CloudActionHistory::shared().record("Reply " + std::to_string(i),
                                                "Thursday works for me, see you at the usual place.",
                                                now - 900.0 * i);
        }
    }
};

void recordsPageFirstDrawing(benchmark::State& state, V4Page page, const std::string& tab = "phrases") {
    RecordsPagesSetting setting;
    setting.v4.historyTab.set(tab);
    setting.v4.open(page);
    bench::timeEach(state, [&] {
        ui::ImageRenderer renderer(V4Root{&setting.st, &setting.v4, nullptr, &setting.local});
        benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    });
}

} // namespace

static void BM_MeetingsPageFirstBuildLayoutAndDraw(benchmark::State& state) {
    recordsPageFirstDrawing(state, V4Page::meetings);
}
BENCHMARK(BM_MeetingsPageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_HistoryPage50DictationsFirstBuildLayoutAndDraw(benchmark::State& state) {
    recordsPageFirstDrawing(state, V4Page::history);
}
BENCHMARK(BM_HistoryPage50DictationsFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_HistoryPage60ClipsFirstBuildLayoutAndDraw(benchmark::State& state) {
    recordsPageFirstDrawing(state, V4Page::history, "clipboard");
}
BENCHMARK(BM_HistoryPage60ClipsFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_PrivacyPageFirstBuildLayoutAndDraw(benchmark::State& state) {
    recordsPageFirstDrawing(state, V4Page::privacy);
}
BENCHMARK(BM_PrivacyPageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

static void BM_AppearancePageFirstBuildLayoutAndDraw(benchmark::State& state) {
    recordsPageFirstDrawing(state, V4Page::appearance);
}
BENCHMARK(BM_AppearancePageFirstBuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

// The page drawn once as opened, then `change` made and the page rebuilt, laid out and drawn again,
// after the person's pause (untimed), in which what the window may show next is drawn ahead as the
// settings window draws it. With `notDrawnLately`, the layers drawn lately are let go before each
// change (untimed): a change that goes back to what was shown before finds no picture of it.
static void redrawAfterEach(benchmark::State& state, RecordsPagesSetting& setting, V4Page page,
                            const std::function<void()>& change, bool notDrawnLately = false) {
    setting.v4.open(page);
    const auto root = [&setting](V4State& v4) {
        return ui::View(V4Root{&setting.st, &v4, nullptr, &setting.local});
    };
    ui::ImageRenderer renderer(root(setting.v4));
    renderer.setDrawAhead([&setting, root] { return V4DrawAhead::views(setting.v4, setting.st, root); });
    benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
    bench::timeEach(
        state,
        [&] {
            change();
            benchmark::DoNotOptimize(renderer.render(V4State::windowSize, 2, ui::Color::windowBackground()));
        },
        [&] {
            setting.clock->advance(1);
            if (notDrawnLately) {
                ui::LayerCache::current().clear();
            }
        });
}

// The page open, then the placement read back after a chip's tap: the page rebuilt with the preview's
// orb moved, laid out and drawn again.
static void BM_AppearancePlacementTapRedraw(benchmark::State& state) {
    RecordsPagesSetting setting;
    const PresenceStyle placements[] = {PresenceStyle::dropBottomLeft, PresenceStyle::dropBottomRight,
                                        PresenceStyle::barIcon, PresenceStyle::drop};
    std::size_t next = 0;
    redrawAfterEach(state, setting, V4Page::appearance,
                    [&] { setting.st.presence.set(placements[next++ % std::size(placements)]); });
}
CLICK_BENCHMARK(BM_AppearancePlacementTapRedraw);

// The History page open with all three lists full, then the next tab chosen: the page rebuilt on
// the other list, laid out and drawn again.
static void BM_HistoryPageTabSwitchRedraw(benchmark::State& state) {
    RecordsPagesSetting setting;
    setting.recordReplies();
    const char* tabs[] = {"commands", "clipboard", "phrases"};
    std::size_t next = 0;
    redrawAfterEach(state, setting, V4Page::history,
                    [&] { setting.v4.historyTab.set(tabs[next++ % std::size(tabs)]); });
}
CLICK_BENCHMARK(BM_HistoryPageTabSwitchRedraw);

// The clipboard list open, then one snippet's pin flipped and the list republished, as the
// controller does after the click: the page rebuilt and drawn again.
static void pinClicks(benchmark::State& state, bool notDrawnLately) {
    RecordsPagesSetting setting;
    setting.recordReplies();
    setting.v4.historyTab.set("clipboard");
    redrawAfterEach(
        state, setting, V4Page::history,
        [&] {
            std::vector<ClipboardItem> clips = setting.st.clipboardItems.get();
            clips[9].pinned = !clips[9].pinned;
            setting.st.clipboardItems.set(std::move(clips));
        },
        notDrawnLately);
}

static void BM_HistoryPagePinClickRedraw(benchmark::State& state) {
    pinClicks(state, false);
}
CLICK_BENCHMARK(BM_HistoryPagePinClickRedraw);

// The same pin flipped back and forth, each time with no picture of the list kept from before: the
// click as a person first makes it, whatever the layer cache still holds.
static void BM_HistoryPagePinClickRedrawNotDrawnLately(benchmark::State& state) {
    pinClicks(state, true);
}
CLICK_BENCHMARK(BM_HistoryPagePinClickRedrawNotDrawnLately);
