#pragma once

#include "platform/runtime/Date.hpp"
#include "stats/MonthlyStatsSnapshot.hpp"
#include "stats/StatsAchievements.hpp"
#include "stats/StatsMonthDays.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Every number the statistics page shows for one month, made from the month's snapshot each time
// the page is drawn and never changed.
class V4StatsModel {
public:
    using Months = std::vector<MonthlyStatsSnapshot::TrackedMonth>;

    V4StatsModel(const MonthlyStatsSnapshot& snapshot, platform::Date now);

    platform::Date month;
    MonthlyStatsMonth record;
    Months months;    // the tracked months up to the shown one, oldest first
    Months allMonths; // every tracked month as the snapshot lists them
    StatsMonthDays days;
    StatsAchievements::Board achievements;
    bool isCurrentMonth = false;
    bool canGoBack = false;
    bool canGoForward = false;
    bool firstRun = false; // no tracked month has saved any time yet

    // The month's total saved seconds, 0 when absent, negative or not finite.
    double savedSeconds() const;
    double savedSecondsThroughMonth() const;
    std::optional<platform::Date> firstMonth() const;
    std::int64_t draftCount() const;
    std::optional<double> voiceSpeedup() const;
    std::optional<double> dictatedShare() const;
    std::optional<double> projectedExtraSeconds() const;
    StatsCopy achievementsNote() const;

    // Whole minutes ("12 min"), or hours and minutes from one hour on ("1 h 5 min"), in the interface
    // language; negative or non-finite durations read as 0 min.
    static std::string durationText(double seconds);
    // Grouped in the interface locale.
    static std::string numberText(std::int64_t value);
    // A fraction as a whole percent in the interface language ("62%", "62 %").
    static std::string percentText(double fraction);
    // Exactly `digits` fraction digits in the interface locale.
    static std::string decimalText(double value, int digits);
    static std::string interfaceLocale();
    static std::string locale(std::string_view language);
};

// The month's saved seconds by source, with the counted part of its dictation.
struct V4HowWeCount {
    double voice = 0;
    double edits = 0;
    double layout = 0;
    double total = 0;
    std::optional<MonthlyStatsMonth::CountedVoiceBenefit> counted;

    explicit V4HowWeCount(const MonthlyStatsMonth& record);
    // "1,200 chars at ≈180 characters/min: 7 min by hand − 2 min of speech and processing"; empty
    // when nothing is counted.
    std::string voiceLine() const;
};

} // namespace marlet
