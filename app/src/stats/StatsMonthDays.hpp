#pragma once

#include "platform/foundation/Calendar.hpp"
#include "platform/runtime/Date.hpp"
#include "stats/MonthlyStatsMonth.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace marlet {

// The shown month day by day: its week rows, each day's saved seconds and activity, and the counts
// of elapsed, counted and active days.
struct StatsMonthDays {
    struct Cell {
        std::int64_t day = 0; // from 1
        double savedSeconds = 0;
        bool active = false; // a dictation was recorded that day
        bool future = false; // after the elapsed days
        bool today = false;
        bool operator==(const Cell&) const = default;
    };
    struct Best {
        std::int64_t day = 0;
        double seconds = 0;
        bool operator==(const Best&) const = default;
    };

    std::int64_t leadingBlanks = 0; // places before day 1 in a week that starts on the first weekday
    std::vector<Cell> cells;
    std::int64_t elapsedDays = 0; // today's number in the current month, 0 for a later month, else all
    // The first day the month's figures count: 1, or in the month the statistics began the first day
    // its record holds anything on (the last elapsed one while it holds nothing), since the days
    // before it came before the statistics.
    std::int64_t firstCountedDay = 1;
    std::int64_t activeDays = 0; // active days from 1 to the elapsed days
    std::optional<Best> best;    // the day that saved most, from 30 s on, among the ledger's days

    StatsMonthDays() = default;
    StatsMonthDays(platform::Date month, const MonthlyStatsMonth& record, platform::Date now,
                   const platform::Calendar& calendar = platform::Calendar::current(),
                   bool statisticsBegan = false);

    // The elapsed days from the first counted one: what "in 9 days" and "4 of 9" count.
    std::int64_t countedDays() const;
    // The counted days without a dictation.
    std::int64_t quietDays() const;

    // 0, 0.22, 0.45, 0.7 or 1 by the quarter of `max` that `value` reaches.
    static double level(double value, double max);
    // The same for a day; an active day that has begun is never empty.
    static double level(const Cell& cell, double max);

    bool operator==(const StatsMonthDays&) const = default;
};

} // namespace marlet
