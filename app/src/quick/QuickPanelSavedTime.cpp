/*
 * Turns a month's saved seconds into one localized line for the panel: the overload taking a date
 * reads that month's statistics and hands the figure to the other, which rounds and formats it.
 */
#include "quick/QuickPanelSavedTime.hpp"

#include "common/Localization.hpp"
#include "common/StatsFormat.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace marlet::QuickPanelSavedTime {

std::string text(std::optional<double> savedSeconds, const std::string& monthName) {
    if (!savedSeconds || !std::isfinite(*savedSeconds)) {
        return "";
    }
    // Rounding comes before the split into hours, so 3599 s becomes 60 minutes and reads as 1 hour
    // with no minutes. A negative figure is raised to 0.
    const auto minutes = static_cast<std::int64_t>(std::max(std::round(*savedSeconds / 60), 0.0));
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    std::string time;
    if (hours < 1) {
        time = Localization::format("stats.time.compact.minutes", "%d мин", {rest});
    } else if (rest < 1) {
        time = Localization::format("stats.time.compact.onlyHours", "%d ч", {hours});
    } else {
        time = Localization::format("stats.time.compact.hours", "%1$d ч %2$d мин", {hours, rest});
    }
    return Localization::format("quick.savedTime", "≈ %1$@ сэкономлено за %2$@", {time, monthName});
}

// A month that saved nothing, which its statistics count as 0 s, has no line either.
std::string text(platform::Date date) {
    auto saved = MonthlyStats::snapshot(date).record.totalSavedSeconds();
    if (saved && !(*saved > 0)) {
        // A 0 passed on would read as 0 minutes; an empty value gives an empty string.
        saved.reset();
    }
    return text(saved, StatsFormat::monthName(date));
}

} // namespace marlet::QuickPanelSavedTime
