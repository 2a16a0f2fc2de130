/*
 * Derives the figures and marks of the settings root from PrefsState on each call and caches
 * nothing. An override set in the state takes the place of the store, the clock or the seen list.
 * The overrides are independent of each other, so a fixed snapshot can still be combined with the
 * running clock.
 */
#include "settingswindow/V4RootStatistics.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/StatsAchievementSeen.hpp"

#include <set>
#include <string>
#include <vector>

namespace marlet::V4RootStatistics {

// With an override the month chosen in statsMonth has no effect.
MonthlyStatsSnapshot snapshot(const PrefsState& st) {
    return st.statsSnapshotOverride ? *st.statsSnapshotOverride : MonthlyStats::snapshot(st.statsMonth.get());
}

platform::Date now(const PrefsState& st) {
    return st.statsNowOverride ? *st.statsNowOverride : platform::Clock::active().now();
}

V4StatsModel model(const PrefsState& st) {
    return V4StatsModel(snapshot(st), now(st));
}

std::optional<V4MonthSaved> monthSaved(const PrefsState& st, V4State& v4) {
    // Leaves before the model is built, so the statistics page does not pay for a link it does not
    // show.
    if (v4.page() == V4Page::stats) {
        return std::nullopt;
    }
    // The state outlives every view of the window.
    return V4MonthSaved{model(st).savedSeconds(), &v4};
}

bool hasUnseenAchievements(const PrefsState& st) {
    const MonthlyStatsSnapshot shown = snapshot(st);
    // As of the latest tracked month, else of the shown one.
    const StatsAchievements::Board board =
        StatsAchievementSeen::referenceBoard(shown.trackedMonths, shown.month);
    std::set<std::string> seen;
    // An override that is set but empty still counts as a list, so every reached achievement is
    // then unseen. That differs from having no list at all.
    if (st.statsAchSeenOverride) {
        seen = *st.statsAchSeenOverride;
    } else if (auto stored = StatsAchievementSeen::load(platform::Defaults::standard())) {
        seen = std::move(*stored);
    } else {
        // Filling the set from the board leaves nothing unseen. It is not stored here, so the next
        // call without a list does the same again.
        const std::vector<std::string> reached = StatsAchievementSeen::ids(board.reached);
        seen.insert(reached.begin(), reached.end());
    }
    return !StatsAchievementSeen::unseen(board, seen).empty();
}

} // namespace marlet::V4RootStatistics
