// The memory a visit to Settings leaves behind: Marlet launched in this process on the settings desk
// (the stand-in desktop, its real recognition worker), its resident size read at rest, then Settings
// opened from the status menu, every page the rail offers shown and drawn at 2× as the screen shows
// it, and the window closed; the resident size read again once the clock and the wall have moved on
// a few seconds. The visit is made twice, so that what one visit keeps and what each visit adds are
// told apart, and a third time ending with the window ordered out instead of closed, as a panel
// goes, which keeps no more than a close. The figures are read as the launch's memory benchmark
// reads them, in MiB: all resident pages, the anonymous ones (the heap) and the file-backed ones
// (code and fonts paged in), at rest, with the window open on its last page, after each close and
// ordered out; beside them, the heap this process's allocator holds in use and free, and what the
// drawing caches still hold after each close.

#include "platform/foundation/HeapMemory.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/render/BlurredMask.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/RadialFill.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/rail/V4Nav.hpp"
#include "tests/e2e/desk/SettingsDesk.hpp"
#include "tests/support/ResidentAtRest.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace platform = marlet::platform;
using marlet::V4Page;
using marlet::testing::ResidentAtRest;
using marlet::testing::SettingsDesk;

// The clock and the wall move on this long, in steps, before a figure is read: what lets go of
// memory on a timer or on another thread has done so.
constexpr double settleSeconds = 3;
constexpr double settleStep = 0.1;

ResidentAtRest settledResident(SettingsDesk& desk) {
    for (double passed = 0; passed < settleSeconds; passed += settleStep) {
        desk.app().clock.advance(settleStep);
        std::this_thread::sleep_for(std::chrono::duration<double>(settleStep));
    }
    return ResidentAtRest::of(::getpid());
}

// What the allocator holds, in MiB, over all its heaps: in use (mapped blocks included), and free but
// not given back to the system.
struct HeapHeld {
    double used = 0;
    double free = 0;

    static HeapHeld now() {
        const struct mallinfo2 info = ::mallinfo2();
        constexpr double mebibyte = 1024.0 * 1024.0;
        return {static_cast<double>(info.uordblks + info.hblkhd) / mebibyte,
                static_cast<double>(info.fordblks) / mebibyte};
    }
};

// Home and every page of the rail, each shown and drawn; how many were.
int visitEveryPage(SettingsDesk& desk) {
    std::vector<V4Page> pages{V4Page::home};
    for (const auto& section : marlet::V4Nav::sections()) {
        for (const auto& entry : section.items) {
            pages.push_back(entry.page);
        }
    }
    int shown = 0;
    for (const V4Page page : pages) {
        if (desk.showPage(page)) {
            benchmark::DoNotOptimize(desk.window().render(2));
            ++shown;
        }
    }
    return shown;
}

} // namespace

static void BM_ResidentAfterEverySettingsPageVisited(benchmark::State& state) {
    // The allocator's thresholds as the app's own start holds them.
    platform::HeapMemory::holdThresholds();
    for (auto _ : state) {
        SettingsDesk desk;
        if (!desk.app().ready()) {
            state.SkipWithError("the recognition worker did not start");
            return;
        }
        const ResidentAtRest rest = settledResident(desk);
        const HeapHeld restHeap = HeapHeld::now();
        state.counters["rest_heap_used_MiB"] = restHeap.used;
        state.counters["rest_heap_free_MiB"] = restHeap.free;
        state.counters["rest_rss_MiB"] = rest.rss;
        state.counters["rest_anon_MiB"] = rest.anon;
        state.counters["rest_file_MiB"] = rest.file;
        double closedRss = 0;
        for (int visit = 1; visit <= 2; ++visit) {
            if (!desk.openFromStatusMenu()) {
                state.SkipWithError("the status menu did not open Settings");
                return;
            }
            state.counters["pages"] = visitEveryPage(desk);
            const ResidentAtRest open = ResidentAtRest::of(::getpid());
            const auto openLayers = static_cast<double>(platform::ui::LayerCache::current().size());
            desk.closeWindow();
            const ResidentAtRest closed = settledResident(desk);
            const HeapHeld closedHeap = HeapHeld::now();
            const std::string name = "visit" + std::to_string(visit);
            state.counters[name + "_closed_heap_used_MiB"] = closedHeap.used;
            state.counters[name + "_closed_heap_free_MiB"] = closedHeap.free;
            state.counters[name + "_open_cached_layers"] = openLayers;
            state.counters[name + "_closed_cached_layers"] =
                static_cast<double>(platform::ui::LayerCache::current().size());
            state.counters[name + "_closed_mask_MiB"] =
                static_cast<double>(platform::ui::blurredMaskBytes()) / (1024.0 * 1024.0);
            state.counters[name + "_closed_shaded_MiB"] =
                static_cast<double>(platform::ui::shadedGradientBytes()) / (1024.0 * 1024.0);
            state.counters[name + "_open_rss_MiB"] = open.rss;
            state.counters[name + "_closed_rss_MiB"] = closed.rss;
            state.counters[name + "_closed_anon_MiB"] = closed.anon;
            state.counters[name + "_closed_file_MiB"] = closed.file;
            state.counters[name + "_kept_rss_MiB"] = closed.rss - rest.rss;
            closedRss = closed.rss;
        }
        if (!desk.openFromStatusMenu()) {
            state.SkipWithError("the status menu did not open Settings again");
            return;
        }
        visitEveryPage(desk);
        desk.window().window().orderOut();
        desk.app().clock.runUntilIdle();
        const ResidentAtRest orderedOut = settledResident(desk);
        state.counters["ordered_out_rss_MiB"] = orderedOut.rss;
        state.counters["ordered_out_cached_layers"] =
            static_cast<double>(platform::ui::LayerCache::current().size());
        state.counters["ordered_out_kept_rss_MiB"] = orderedOut.rss - rest.rss;
        state.counters["ordered_out_over_closed_MiB"] = orderedOut.rss - closedRss;
    }
}
BENCHMARK(BM_ResidentAfterEverySettingsPageVisited)->Iterations(1)->Unit(benchmark::kSecond);
