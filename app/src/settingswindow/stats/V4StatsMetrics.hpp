/*
 * Turns the page's compact flag into concrete sizes and maps achievement ladders to icons. Each
 * size is computed on demand by pick(), so the flag is the only state and two equal flags mean
 * equal metrics. V4StatsPage::metrics() builds a fresh value from the window state with
 * {v4->compact}, so the flag has to stay the first member.
 */
#pragma once

#include "settings/kit/V4Icon.hpp"
#include "stats/StatsAchievements.hpp"

namespace marlet {

// Every size of the statistics page, in points: the first value in the compact layout, the second
// otherwise.
struct V4StatsMetrics {
    bool compact = false;

    // Both layouts meet here: dayTile() is pick(24, 28), which gives 24 when compact is true and
    // 28 when it is false.
    double pick(double compactValue, double regular) const { return compact ? compactValue : regular; }

    double pageTop() const { return pick(22, 34); }
    double pageSide() const { return pick(28, 44); }
    double pageBottom() const { return pick(30, 52); }
    double sectionGap() const { return pick(22, 28); }
    double heroSpacing() const { return pick(18, 32); }
    double heroPadV() const { return pick(18, 30); }
    double heroPadH() const { return pick(20, 32); }
    double heroRadius() const { return pick(20, 22); }
    double heroGap() const { return pick(22, 30); }
    double ringFrame() const { return pick(124, 168); }
    double ringDigits() const { return pick(21, 32); }
    // Besides the ring, the day card's tiles use this as their corner radius, so a change here
    // reshapes them too.
    double ringUnit() const { return pick(12, 14); }
    double dayLineWidth() const { return pick(80, 100); }
    double heroTitle() const { return pick(17, 19); }
    double benefitSpacing() const { return pick(6, 8); }
    double benefitPadV() const { return pick(12, 16); }
    double speedFigure() const { return pick(34, 48); }
    double chartTop() const { return pick(14, 20); }
    double badgeRadius() const { return pick(16, 18); }
    double badgeMedal() const { return pick(46, 52); }
    double badgeGap() const { return pick(9, 12); }
    double daySpacing() const { return pick(24, 36); }
    double cardPadV() const { return pick(16, 22); }
    double cardPadH() const { return pick(18, 26); }
    // Tile, gap and radius go together into V4DayGrid; the regular values 28, 5 and 7 equal that
    // struct's own defaults.
    double dayTile() const { return pick(24, 28); }
    double dayGap() const { return pick(4, 5); }
    double dayRadius() const { return pick(6, 7); }
    double tilesSpacing() const { return pick(8, 10); }
    double tileValue() const { return pick(15, 17); }
    double innerGap() const { return pick(10, 14); }
    double chartHeight() const { return pick(130, 160); }

    bool operator==(const V4StatsMetrics&) const = default;
};

// The icon each achievement ladder wears.
constexpr V4Icon ladderIcon(StatsAchievement::Ladder ladder) {
    switch (ladder) {
    case StatsAchievement::Ladder::words:
        return V4Icon::wave;
    case StatsAchievement::Ladder::dictations:
        return V4Icon::target;
    case StatsAchievement::Ladder::days:
        // Leaves the switch for the return below, which gives days the spark and also covers a
        // value outside the enumeration.
        break;
    }
    return V4Icon::spark;
}

} // namespace marlet
