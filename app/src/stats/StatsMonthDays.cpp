/*
 * Lays a month out as day cells and distributes its saved time over them. The constructor settles
 * the length and the elapsed days, adds up the ledger by day, shares the rest of the total among
 * active days without a ledger entry, and builds the cells from both. The counting methods then
 * work only from the fields it leaves.
 */
#include "stats/StatsMonthDays.hpp"

#include "common/StatsNumbers.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace marlet {

StatsMonthDays::StatsMonthDays(platform::Date month, const MonthlyStatsMonth& record, platform::Date now,
                               const platform::Calendar& calendar, bool statisticsBegan) {
    auto shown = calendar.components(month);
    auto current = calendar.components(now);
    std::int64_t length = calendar.daysInMonth(shown.year, shown.month).value_or(30);
    bool isCurrent = shown.year == current.year && shown.month == current.month;
    if (isCurrent) {
        elapsedDays = current.day;
    } else {
        elapsedDays = month > now ? 0 : length;
    }
    platform::Date start = calendar.monthStart(shown.year, shown.month).value_or(month);
    // Adding 7 keeps the remainder from going negative: weekday 1 with first weekday 2 gives 6
    // blanks, not -1.
    leadingBlanks = (calendar.weekday(start) - calendar.firstWeekday() + 7) % 7;

    // Day numbers outside the month (a damaged file) mark no cell and count nowhere.
    std::set<std::int64_t> activeSet;
    for (std::int64_t day : record.activeDays) {
        if (day >= 1 && day <= length) {
            activeSet.insert(day);
        }
    }

    std::map<std::int64_t, double> ledgerSeconds;
    if (const auto& ledger = record.savedBenefitLedger) {
        for (const auto* byDay :
             {&ledger->voiceSecondsByDay, &ledger->correctionSecondsByDay, &ledger->layoutSecondsByDay}) {
            for (const auto& [day, seconds] : *byDay) {
                ledgerSeconds[day] += StatsNumbers::finite(seconds);
            }
        }
    }
    double ledgerSum = 0;
    for (const auto& [day, seconds] : ledgerSeconds) {
        ledgerSum += seconds;
    }
    double remainder = StatsNumbers::finite(record.totalSavedSeconds().value_or(0)) - ledgerSum;
    // The negated test also turns NaN into 0, as it does a ledger that already covers the total.
    if (!(remainder > 0) || !std::isfinite(remainder)) {
        remainder = 0;
    }
    // With 600 s in total, 360 s in the ledger on day 3 and activity on elapsed days 3, 5 and 8,
    // days 5 and 8 get 120 s each.
    std::set<std::int64_t> spreadDays;
    for (std::int64_t day : activeSet) {
        if (!ledgerSeconds.contains(day) && day <= elapsedDays) {
            spreadDays.insert(day);
        }
    }
    double share =
        remainder > 0 && !spreadDays.empty() ? remainder / static_cast<double>(spreadDays.size()) : 0;

    for (std::int64_t day = 1; day <= length; ++day) {
        Cell cell;
        cell.day = day;
        if (spreadDays.contains(day)) {
            cell.savedSeconds = share;
        } else if (auto found = ledgerSeconds.find(day); found != ledgerSeconds.end()) {
            cell.savedSeconds = found->second;
        }
        cell.active = activeSet.contains(day);
        cell.future = day > elapsedDays;
        cell.today = isCurrent && day == elapsedDays;
        // A shared-out part is not a measured day, so it cannot be the best one. The strict
        // comparison keeps the earlier of two equal days.
        if (!cell.future && cell.savedSeconds >= 30 && !spreadDays.contains(day) &&
            (!best || cell.savedSeconds > best->seconds)) {
            best = Best{day, cell.savedSeconds};
        }
        cells.push_back(cell);
    }
    for (std::int64_t day : activeSet) {
        activeDays += day <= elapsedDays ? 1 : 0;
    }
    if (statisticsBegan) {
        // Starts at the last elapsed day and only moves back. A month to come starts at 0, which
        // no recorded day can lower and the last step raises to 1.
        std::int64_t first = elapsedDays;
        auto recorded = [&](std::optional<std::int64_t> day) {
            if (day && *day >= 1) {
                first = std::min(first, *day);
            }
        };
        recorded(record.benefitFirstObservedDay);
        recorded(activeSet.empty() ? std::nullopt : std::optional(*activeSet.begin()));
        // Ledger days are not filtered as activeSet is, so the search skips keys below 1.
        auto ledgerDay = ledgerSeconds.lower_bound(1);
        recorded(ledgerDay == ledgerSeconds.end() ? std::nullopt : std::optional(ledgerDay->first));
        firstCountedDay = std::max<std::int64_t>(first, 1);
    }
}

// The first counted day is never after the last elapsed one, and is the 1st of a month to come.
std::int64_t StatsMonthDays::countedDays() const {
    // Both ends count: 12 elapsed days counted from day 4 give 9, and a month to come gives 0 - 1
    // + 1 = 0.
    return elapsedDays - firstCountedDay + 1;
}

std::int64_t StatsMonthDays::quietDays() const {
    return std::max<std::int64_t>(countedDays() - activeDays, 0);
}

double StatsMonthDays::level(double value, double max) {
    if (!(value > 0) || !(max > 0)) {
        return 0;
    }
    double ratio = value / max;
    // Each upper bound belongs to its step: 25 of 100 gives 0.22, 26 of 100 gives 0.45.
    if (ratio <= 0.25) {
        return 0.22;
    }
    if (ratio <= 0.5) {
        return 0.45;
    }
    if (ratio <= 0.75) {
        return 0.7;
    }
    return 1;
}

double StatsMonthDays::level(const Cell& cell, double max) {
    double shade = level(cell.savedSeconds, max);
    // Lifts an active day without savings from 0 to the lightest shade.
    if (cell.active && !cell.future && shade <= 0.22) {
        return 0.22;
    }
    return shade;
}

} // namespace marlet
