/*
 * Rounds a number of seconds to whole minutes through StatsFormat and picks one of four interface
 * strings for the result.
 */
#include "common/StatsDuration.hpp"

#include "common/Localization.hpp"
#include "common/StatsFormat.hpp"

namespace marlet::StatsDuration {

std::string compact(double seconds) {
    // From 30 seconds up rounding gives at least 1 minute; a shorter moment would read as 0
    // minutes without this case.
    if (seconds > 0 && seconds < 30) {
        return Localization::string("stats.time.lessMinute", "< 1 мин");
    }
    StatsFormat::DurationParts parts = StatsFormat::durationParts(seconds);
    if (parts.hours <= 0) {
        return Localization::format("stats.time.compact.minutes", "%d мин", {parts.minutes});
    }
    if (parts.minutes != 0) {
        return Localization::format("stats.time.compact.hours", "%1$d ч %2$d мин",
                                    {parts.hours, parts.minutes});
    }
    return Localization::format("stats.time.compact.onlyHours", "%d ч", {parts.hours});
}

} // namespace marlet::StatsDuration
