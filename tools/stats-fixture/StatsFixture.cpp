#include "tools/stats-fixture/StatsFixture.hpp"

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "stats/MonthlyStatsPayload.hpp"
#include "stats/MonthlyStatsStore.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace marlet::tools {
namespace {

// Draws from the engine's raw output, so the numbers do not depend on a library's distributions.
class FixtureDice {
public:
    explicit FixtureDice(std::uint64_t seed) : engine_(seed) {}
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(engine_() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::mt19937_64 engine_;
};

constexpr double keySeconds = 0.25;

} // namespace

platform::Date StatsFixture::defaultNow() {
    return *platform::Calendar("UTC").monthStart(2025, 3) + 15 * 86400.0 + 12 * 3600.0;
}

bool StatsFixture::write(const std::filesystem::path& file, std::uint64_t seed, platform::Date now) {
    platform::Calendar calendar("UTC");
    std::error_code error;
    std::filesystem::remove(file, error);
    std::shared_ptr<MonthlyStatsStore> store = MonthlyStatsStore::create(file, calendar);
    FixtureDice dice(seed);
    platform::Calendar::Components today = calendar.components(now);
    std::optional<platform::Date> thisMonth = calendar.monthStart(today.year, today.month);
    if (!thisMonth) {
        return false;
    }
    const int quietMonth = months / 2;
    for (int back = months - 1; back >= 0; --back) {
        std::optional<platform::Date> month = calendar.addingMonths(*thisMonth, -back);
        if (!month) {
            return false;
        }
        store->ensureFirstTrackedMonth(*month);
        if (back == quietMonth) {
            // Tracked, with a layout fix early on, but not one dictation.
            store->addLayoutCorrection(*month + 2 * 86400.0);
            continue;
        }
        // Use grows over the years: more active days and longer dictations later on.
        int growth = (months - back) * 100 / months;
        platform::Calendar::Components shown = calendar.components(*month);
        std::int64_t lastDay =
            back == 0 ? today.day : calendar.daysInMonth(shown.year, shown.month).value_or(28);
        for (std::int64_t day = 1; day <= lastDay; ++day) {
            if (!dice.chance(30 + growth / 2)) {
                continue;
            }
            platform::Date morning = *month + static_cast<double>(day - 1) * 86400.0 + 9 * 3600.0;
            // A few keys at a time, a key every quarter of a second (240 a minute), now and then one
            // that corrects and now and then after a pause. The saved-time meter sees each key
            // press alone, with the gap since the key before it; the day's first has none.
            platform::Date at = morning;
            for (int sample = 0, samples = static_cast<int>(dice.between(100, 300)); sample < samples;
                 ++sample) {
                std::int64_t typed = dice.between(3, 8);
                std::optional<double> pause;
                if (dice.chance(5)) {
                    pause = static_cast<double>(dice.between(1000, 4500)) / 1000;
                }
                std::int64_t edits = dice.between(0, 1);
                std::int64_t corrections = dice.chance(10) ? edits : 0;
                std::int64_t keys = typed + edits;
                double seconds = static_cast<double>(keys) * keySeconds + pause.value_or(0);
                at = at + seconds;
                store->recordTypingGap(at, static_cast<double>(dice.between(150, 350)) / 1000);
                store->recordTypingActivity(typed, keys, corrections, sample == 0, at, seconds);
                for (std::int64_t key = 0; key < keys; ++key) {
                    std::optional<double> gap = keySeconds;
                    if (key == 0) {
                        gap = sample == 0 ? std::nullopt : std::optional(keySeconds + pause.value_or(0));
                    }
                    bool edit = key >= typed;
                    store->recordBenefitSample(edit ? 0 : 1, 1, edit ? corrections : 0, gap, at);
                }
            }
            for (int take = 0, takes = static_cast<int>(dice.between(1, 3 + growth / 10)); take < takes;
                 ++take) {
                platform::Date at = morning + 3600.0 + take * 600.0;
                std::int64_t words = dice.between(4, 40 + growth);
                double audio = static_cast<double>(words) * 0.45;
                store->recordDictation(words * 6, words, audio * 0.8, at, audio, 0.3 + audio * 0.05);
                if (dice.chance(35)) {
                    store->recordTextCorrection(dice.between(0, 3), dice.between(0, 2), dice.between(0, 2),
                                                at);
                }
            }
            if (dice.chance(25)) {
                store->addLayoutCorrection(morning + 7200.0);
            }
            if (dice.chance(15)) {
                store->addQuickAction(morning + 7300.0);
            }
            if (dice.chance(10)) {
                store->addQuickReply(morning + 7400.0);
            }
            if (dice.chance(8)) {
                store->addMeetingSeconds(morning + 8000.0, static_cast<double>(dice.between(600, 3600)));
            }
        }
    }
    store->write();
    // The oldest month as the file kept it before saved time was booked by day.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    MonthlyStatsPayload payload = MonthlyStatsPayload::decode(text.str()).payload;
    std::string oldest = store->monthKey(*calendar.addingMonths(*thisMonth, -(months - 1)));
    if (auto found = payload.months.find(oldest); found != payload.months.end()) {
        found->second.savedBenefitLedger.reset();
    }
    return platform::OwnFile::write(file, payload.encode()).has_value();
}

} // namespace marlet::tools
