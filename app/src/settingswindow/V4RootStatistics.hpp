#pragma once

#include "platform/runtime/Date.hpp"
#include "settings/V4State.hpp"
#include "settings/kit/V4MonthSavedLink.hpp"
#include "settingswindow/PrefsState.hpp"
#include "stats/MonthlyStatsSnapshot.hpp"
#include "stats/V4StatsModel.hpp"

#include <optional>

namespace marlet {

// The statistics the settings root shows beside the statistics page (the home page's figures, the
// help cards, the month-saved link and the new-achievements mark): the model's month from the store,
// or what a demonstration set in its place.
namespace V4RootStatistics {

MonthlyStatsSnapshot snapshot(const PrefsState& st);
platform::Date now(const PrefsState& st);
V4StatsModel model(const PrefsState& st);
// None on the statistics page; elsewhere the month's saved time and a link that opens that page.
std::optional<V4MonthSaved> monthSaved(const PrefsState& st, V4State& v4);
// Whether a reached achievement is not in the seen list; with no list, everything reached is seen.
bool hasUnseenAchievements(const PrefsState& st);

} // namespace V4RootStatistics
} // namespace marlet
