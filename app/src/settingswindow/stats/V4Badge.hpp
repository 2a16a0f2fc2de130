#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settingswindow/stats/V4StatsMetrics.hpp"
#include "stats/StatsAchievements.hpp"

#include <string>

namespace marlet {

// One achievement tile: a medal with the ladder's icon, the title, and how far the person has come
// (an open step) or the month it was reached with the distance to the next step.
struct V4Badge {
    StatsAchievement achievement;
    V4Palette p;
    V4StatsMetrics k;

    // The open step's percentage, rounded down so that it never shows 100 % early.
    std::string percent() const;
    // The open step's progress line; none for a reached one.
    std::string tooltip() const;
    double gradientRadius() const { return 0.86 * k.badgeMedal(); }

    ui::View body() const;
    bool operator==(const V4Badge&) const = default;
};

} // namespace marlet
