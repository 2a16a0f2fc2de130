#pragma once

#include "design/V4Palette.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/View.hpp"
#include "stats/StatsMonthDays.hpp"

#include <string>
#include <vector>

namespace marlet {

// One month as a wall calendar: short weekday names over one row per week, each day a rounded
// square shaded by its saved time against the month's best day; days to come are dashed outlines,
// today wears a ring, and each begun day tells its date and saving on hover.
struct V4DayGrid {
    StatsMonthDays days;
    platform::Date month; // any instant of the month, for the tooltips' dates
    V4Palette p;
    double tile = 28;
    double gap = 5;
    double radius = 7;

    // The header labels from the calendar's first weekday: two letters, capitalised; empty when the
    // locale does not give seven weekdays.
    static std::vector<std::string> weekdaySymbols();
    // The header labels of a list of Sunday-first symbols, from `firstWeekday` (1 = Sunday).
    static std::vector<std::string> weekdaySymbols(std::vector<std::string> sundayFirst, int firstWeekday);
    // The tooltip of a day; empty for a day to come.
    std::string tooltip(const StatsMonthDays::Cell& cell) const;

    ui::View body() const;
    bool operator==(const V4DayGrid&) const = default;
};

} // namespace marlet
