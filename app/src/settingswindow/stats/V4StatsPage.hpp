#pragma once

#include "common/V4Text.hpp"
#include "design/V4Palette.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/stats/V4BarChart.hpp"
#include "settingswindow/stats/V4StatsMetrics.hpp"
#include "stats/V4StatsModel.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The Statistics page of the settings window: one month at a time with its saved time, its days, the
// months as bars, the dictated share and the achievements. It keeps only the chart's metric and the
// congratulation it announced; every drawing builds a new model from the shown month's snapshot.
struct V4StatsPage {
    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4Palette p;

    // "words", unless the demo stand names another metric.
    static std::string startingMetric();

    V4StatsModel model() const;
    ui::View body(ui::Context& context) const;
    V4StatsMetrics metrics() const { return {v4->compact}; }

    // Runs a navigation step: the month before or after `month`, when the step is allowed.
    void stepMonth(bool back, bool allowed, platform::Date month) const;
    // The page's check for a newly reached achievement, on the current month only: what the banner
    // announces, if anything. Clears the window's new-achievements flag when the check says so.
    std::optional<StatsAchievement> checkAchievements() const;

    // The achievement grid in rows of three, the last holding what is left.
    static std::vector<std::vector<StatsAchievement>>
    achievementRows(const std::vector<StatsAchievement>& grid);
    // The dictated share as a whole percent, 0 when there is none.
    static std::int64_t sharePercent(const MonthlyStatsMonth& record);

    // One arc of the saved-time ring, as lengths along its centre line.
    struct RingSegment {
        double from = 0;
        double len = 0;
        ui::Color color;
        bool operator==(const RingSegment&) const = default;
    };
    static constexpr double ringCircumference = 414.6902302738527; // 2π × 66
    static constexpr double ringUsable = 366.6902302738527;        // less three gaps of 16
    static std::array<RingSegment, 3> ringSegments(double voice, double edits, double layout,
                                                   const V4Palette& p);
    // The arcs drawn: they share out the time the ring's centre shows, so a ring that shows 0 h 0 m
    // draws none.
    static std::vector<RingSegment> ringArcs(const V4StatsModel& model, const V4Palette& p);
    // The line about meetings transcribed and texts drafted; none when there is neither.
    static std::optional<V4Text> extraLine(double meetingSeconds, std::int64_t drafts);

    // The month chart's bars: one value per tracked month up to the shown one.
    static std::vector<double> chartValues(const V4StatsModel& model, std::string_view metric);
    // The month chart of the values over the tracked months, each labelled with its short name and each
    // January with its year too.
    static V4BarChart barChart(const V4StatsModel& model, std::vector<double> values, const V4Palette& p);
    // ", already more than all of March (1,200)" or ", March: 1,200"; empty with nothing to compare.
    static std::string monthComparison(std::optional<double> previous,
                                       std::optional<platform::Date> previousMonth, double current);
    // The summary line under the chart's title, in runs.
    ui::Text summaryLine(const V4StatsModel& model, std::string_view metric) const;

    bool operator==(const V4StatsPage&) const = default;

private:
    ui::View content(const V4StatsModel& model, ui::State<std::string> metric,
                     const std::optional<StatsAchievement>& congrats) const;
    std::vector<ui::View> header(const V4StatsModel& model) const;
    std::vector<ui::View> monthNavigation(const V4StatsModel& model) const;
    ui::View monthArrow(bool back, bool possible) const;
    ui::View shareLabel() const;
    ui::View congratsCard(const StatsAchievement& achievement) const;
    ui::View congratsContent(const StatsAchievement& achievement) const;
    ui::View congratsTexts(const StatsAchievement& achievement) const;

    ui::View timeSavedCard(const V4StatsModel& model) const;
    ui::View savedRing(const std::vector<RingSegment>& segments, std::int64_t hours, std::int64_t minutes,
                       const V4StatsModel& model, double scale) const;
    ui::View timeSavedDetails(const V4StatsModel& model) const;
    ui::View benefitRow(ui::Color color, const InterfaceText& label, const InterfaceText& value,
                        double seconds) const;
    ui::View speedColumn(double speedup) const;

    ui::View dayCard(const V4StatsModel& model) const;
    std::vector<ui::View> dayCardContent(const V4StatsModel& model) const;
    ui::View dayColumn(const V4StatsModel& model) const;
    ui::View dayLegend() const;
    std::vector<ui::View> dayTiles(const V4StatsModel& model) const;
    ui::View dayTile(const InterfaceText& title, const InterfaceText& value,
                     const InterfaceText& detail) const;
    ui::View monthCard(const V4StatsModel& model, ui::State<std::string> metric) const;
    ui::View monthChart(bool isSpeed, bool isWords, ui::Text summary, std::vector<double> values,
                        const V4StatsModel& model, ui::State<std::string> metric) const;
    ui::View metricTabs(ui::State<std::string> metric) const;
    ui::View metricTab(const InterfaceText& title, const std::string& key,
                       ui::State<std::string> metric) const;

    ui::View shareCard(const V4StatsModel& model, double projection) const;
    std::vector<ui::View> shareNudge(std::int64_t percentage, double projection) const;
    ui::View shareBar(std::int64_t percentage) const;
    ui::View achievementsSection(const std::vector<std::vector<StatsAchievement>>& rows,
                                 const V4StatsModel& model) const;
    ui::View badgeRow(const std::vector<StatsAchievement>& row) const;
};

} // namespace marlet
