#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

using namespace marlet;

namespace {

// A platform on a manual clock in a fresh home: the deferred writes never come due, so only the
// recording itself is measured.
struct Setting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    platform::Calendar calendar{"UTC"};

    Setting() { platform::Environment::current().set("TMPDIR", home.path().string()); }

    platform::Date day(std::int64_t year, std::int64_t month, int day) const {
        return *calendar.monthStart(year, month) + (day - 1) * 86400.0 + 43200.0;
    }
    std::shared_ptr<MonthlyStatsStore> store() const {
        return MonthlyStatsStore::create(home.path() / "monthly-stats.json", calendar);
    }
};

// A month as a year of daily use leaves it: every typing-gap key, a probe, and a ledger with all
// 31 days booked.
MonthlyStatsMonth busyMonth() {
    MonthlyStatsMonth month;
    for (std::int64_t gap = 50; gap <= 1500; gap += 25) {
        month.typingGapHistogram[gap] = gap;
    }
    month.dictations = 400;
    month.dictatedCharacters = 120000;
    month.dictationSeconds = 9000;
    month.measuredBenefitTypingCharacters = 200000;
    month.measuredBenefitEditingEvents = 230000;
    month.benefitPauseProbe = MonthlyBenefitPauseProbe{};
    month.benefitPauseProbe->histogram = {{1000, 500}, {1500, 300}, {2000, 200}, {3000, 100}, {4500, 50}};
    month.savedBenefitLedger.emplace();
    for (std::int64_t day = 1; day <= 31; ++day) {
        month.activeDays.push_back(day);
        month.savedBenefitLedger->voiceSecondsByDay[day] = 300.5;
        month.savedBenefitLedger->correctionSecondsByDay[day] = 21;
        month.savedBenefitLedger->layoutSecondsByDay[day] = 9;
    }
    return month;
}

} // namespace

// One typing gap, the store operation every key press makes.
static void BM_RecordTypingGap(benchmark::State& state) {
    Setting setting;
    auto store = setting.store();
    auto date = setting.day(2025, 3, 14);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->recordTypingGap(date, 0.125));
    }
}
BENCHMARK(BM_RecordTypingGap);

// One saved-time sample, the other store operation of every key press.
static void BM_RecordBenefitSample(benchmark::State& state) {
    Setting setting;
    auto store = setting.store();
    auto date = setting.day(2025, 3, 14);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->recordBenefitSample(1, 1, 0, 0.18, date));
    }
}
BENCHMARK(BM_RecordBenefitSample);

// One typing gap through the facade, as typing reports it: the switch, the clock and the shared store.
static void BM_MonthlyStatsRecordTypingGap(benchmark::State& state) {
    Setting setting;
    for (auto _ : state) {
        MonthlyStats::recordTypingGap(0.125);
    }
}
BENCHMARK(BM_MonthlyStatsRecordTypingGap);

// One dictation into a month with a typing speed, settled in the same call.
static void BM_RecordDictation(benchmark::State& state) {
    Setting setting;
    auto store = setting.store();
    auto date = setting.day(2025, 3, 14);
    for (int i = 0; i < 60; ++i) {
        store->recordTypingGap(date, 0.2);
    }
    for (auto _ : state) {
        store->recordDictation(300, 50, 20.0, date, 24.0, 1.5);
    }
}
BENCHMARK(BM_RecordDictation);

// Baseline for the recording operations: one counter behind a lock, the least a shared tally costs.
static void BM_LockedCounterBaseline(benchmark::State& state) {
    std::mutex lock;
    std::map<std::int64_t, std::int64_t> counts;
    for (auto _ : state) {
        std::lock_guard guard(lock);
        benchmark::DoNotOptimize(++counts[125]);
    }
}
BENCHMARK(BM_LockedCounterBaseline);

// A snapshot of the current month with a full year of busy months tracked.
static void BM_SnapshotFullYear(benchmark::State& state) {
    Setting setting;
    auto store = setting.store();
    auto now = setting.day(2025, 12, 20);
    MonthlyStatsPayload year;
    year.firstTrackedMonth = "2025-01";
    for (int month = 1; month <= 12; ++month) {
        year.months[store->monthKey(setting.day(2025, month, 1))] = busyMonth();
    }
    std::ofstream(store->url()) << year.encode();
    store = setting.store();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->snapshot(now, now));
    }
}
BENCHMARK(BM_SnapshotFullYear)->Unit(benchmark::kMicrosecond);

// Baseline for the snapshot: copying the same twelve month records.
static void BM_CopyFullYearBaseline(benchmark::State& state) {
    std::map<std::string, MonthlyStatsMonth> year;
    for (int month = 1; month <= 12; ++month) {
        year["2025-" + std::to_string(100 + month).substr(1)] = busyMonth();
    }
    for (auto _ : state) {
        auto copy = year;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyFullYearBaseline)->Unit(benchmark::kMicrosecond);

// What a write does under the store's lock: encoding the same year.
static void BM_EncodeFullYear(benchmark::State& state) {
    MonthlyStatsPayload year;
    year.firstTrackedMonth = "2025-01";
    for (int month = 1; month <= 12; ++month) {
        year.months["2025-" + std::to_string(100 + month).substr(1)] = busyMonth();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(year.encode());
    }
}
BENCHMARK(BM_EncodeFullYear)->Unit(benchmark::kMicrosecond);
