#include "settings/V4State.hpp"

#include "platform/foundation/Defaults.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/StatsAchievementSeen.hpp"

namespace marlet {

void V4State::refreshStatsNew(const PrefsState& st) {
    MonthlyStatsSnapshot snapshot = MonthlyStats::snapshot(st.statsMonth.get());
    bool unseen = StatsAchievementSeen::hasUnseen(snapshot.trackedMonths, snapshot.month,
                                                  platform::Defaults::standard());
    if (unseen != statsNew.get()) {
        statsNew.set(unseen);
    }
}

} // namespace marlet
