#include "clipboard/ClipboardManager.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

// The fullest list the history keeps: 10 pinned and 50 unpinned entries of 10 KB each.
std::vector<ClipboardItem> fullList() {
    std::vector<ClipboardItem> items;
    for (int i = 0; i < 60; ++i) {
        std::string text = "entry " + std::to_string(i) + " ";
        while (text.size() < 10 * 1024) {
            text += "the quick brown fox jumps over the lazy dog \"quoted\" \\ ";
        }
        text.resize(10 * 1024);
        items.push_back({"ID-" + std::to_string(i), text, platform::Date{700000000.0 + i}, i < 10});
    }
    return items;
}

} // namespace

// The baseline of a tick: one read of the pasteboard's change count.
static void BM_ChangeCountRead(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    platform::Pasteboard& pasteboard = desk.desktop.pasteboard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pasteboard.changeCount());
    }
}
BENCHMARK(BM_ChangeCountRead);

// A tick on a pasteboard nobody wrote since the last one reads the change count only.
static void BM_QuietPollTick(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    ClipboardManager& manager = ClipboardManager::shared();
    for (auto _ : state) {
        manager.pollPasteboard();
    }
    benchmark::DoNotOptimize(manager.items().size());
}
BENCHMARK(BM_QuietPollTick);

// The baseline of saving and loading: the same number of bytes stored and read back as they are.
static void BM_StoreAndReadRawBytes(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    std::size_t bytes = 0;
    for (const ClipboardItem& item : fullList()) {
        bytes += item.text.size();
    }
    const platform::Defaults::Data data{std::string(bytes, 'x')};
    auto& defaults = platform::Defaults::standard();
    for (auto _ : state) {
        (void)defaults.set("clipboardBenchRaw", data);
        benchmark::DoNotOptimize(defaults.data("clipboardBenchRaw"));
    }
}
BENCHMARK(BM_StoreAndReadRawBytes)->Unit(benchmark::kMillisecond);

// Installing the fullest list saves it whole: the hand-off to the saver and its write.
static void BM_Save60EntriesOf10KB(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    ClipboardManager& manager = ClipboardManager::shared();
    const auto items = fullList();
    for (auto _ : state) {
        manager.replaceItems(items);
        manager.waitForSaves();
    }
}
BENCHMARK(BM_Save60EntriesOf10KB)->Unit(benchmark::kMillisecond);

// A launch's load of the fullest list, once it is in the settings.
static void BM_Load60EntriesOf10KB(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    ClipboardManager& manager = ClipboardManager::shared();
    manager.replaceItems(fullList());
    manager.waitForSaves();
    for (auto _ : state) {
        ClipboardManager loaded;
        if (loaded.items().size() != manager.items().size()) {
            state.SkipWithError("the load did not read the saved list");
            break;
        }
    }
}
BENCHMARK(BM_Load60EntriesOf10KB)->Unit(benchmark::kMillisecond);

// A copy made into a history at its stored bound: the main thread's part of it (the list trimmed to
// the bound and handed to the saver), the settings file written off it.
static void BM_CopyIntoAHistoryAtItsBound(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    ClipboardManager& manager = ClipboardManager::shared();
    const std::string large(ClipboardManager::maxEntryBytes - 1024, 'y');
    int copy = 0;
    for (int i = 0; i < 20; ++i) {
        manager.add(std::to_string(copy++) + large);
    }
    for (auto _ : state) {
        manager.add(std::to_string(copy++) + large);
    }
    manager.waitForSaves();
    state.counters["entries"] = double(manager.items().size());
}
BENCHMARK(BM_CopyIntoAHistoryAtItsBound)->Unit(benchmark::kMillisecond);
