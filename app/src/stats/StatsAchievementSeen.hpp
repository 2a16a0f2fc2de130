#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Date.hpp"
#include "stats/StatsAchievements.hpp"
#include "stats/V4StatsModel.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The achievements the person has already been shown, kept as their ids in the user defaults, and
// the choice of the one new achievement to announce. Every rule reads the reached steps from one
// board over all tracked months as of the latest of them.
namespace StatsAchievementSeen {

inline constexpr std::string_view key = "stats.ach.seen";

// None when the key is absent or holds anything but an array of strings.
std::optional<std::set<std::string>> load(const platform::Defaults& defaults);
// The ids ascending, replacing what was there.
void save(const std::set<std::string>& ids, platform::Defaults& defaults);
// At the store's creation: a missing list becomes the steps reached so far, so none of them is
// announced.
void seedIfMissing(const StatsAchievements::Months& trackedMonths, platform::Defaults& defaults,
                   platform::Date now);
// After the statistics are deleted: every step reached anew is announced again.
void clear(platform::Defaults& defaults);

std::optional<platform::Date> latestMonth(const std::vector<platform::Date>& dates);
std::vector<std::string> ids(const std::vector<StatsAchievement>& achievements);
// The board's reached steps whose ids are not in `seen`, in the board's order.
std::vector<StatsAchievement> unseen(const StatsAchievements::Board& board,
                                     const std::set<std::string>& seen);
// The highest step, dictations before words before days on equal steps; the first of equals.
std::optional<StatsAchievement> announcement(const std::vector<StatsAchievement>& achievements);

// The board every rule reads: all months as of the latest, or as of `fallback` when there are none.
StatsAchievements::Board referenceBoard(const StatsAchievements::Months& months, platform::Date fallback);

// Whether the statistics have unseen achievements, as the settings window root shows it: a
// missing list counts as everything seen.
bool hasUnseen(const StatsAchievements::Months& months, platform::Date shownMonth,
               const platform::Defaults& defaults);

// The page's check: what it announces and whether the new-achievements flag is to be cleared. Only
// the current month checks. Saves what the check makes seen; seeds a missing list only when `seeds`
// (the app's own bundle).
struct PageCheck {
    std::optional<StatsAchievement> congrats;
    bool clearsFlag = false;
    bool operator==(const PageCheck&) const = default;
};
PageCheck check(const V4StatsModel& model, platform::Defaults& defaults, bool seeds);

} // namespace StatsAchievementSeen
} // namespace marlet
