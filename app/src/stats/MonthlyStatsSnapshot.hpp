#pragma once

#include "platform/runtime/Date.hpp"
#include "stats/MonthlyStatsMonth.hpp"

#include <vector>

namespace marlet {

// One month prepared for display, with every tracked month and whether the viewer may step back or
// forward. Built on request and never changed afterwards.
struct MonthlyStatsSnapshot {
    struct TrackedMonth {
        platform::Date date; // the first instant of the month
        MonthlyStatsMonth record;
        bool operator==(const TrackedMonth&) const = default;
    };

    platform::Date month; // the first instant of the shown month
    MonthlyStatsMonth record;
    std::vector<TrackedMonth> trackedMonths; // first tracked month through the current one, oldest first
    bool canGoBack = false;
    bool canGoForward = false;

    bool operator==(const MonthlyStatsSnapshot&) const = default;
};

} // namespace marlet
