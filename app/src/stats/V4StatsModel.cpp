/*
 * Turns a month's snapshot into the figures and strings shown for it. The V4StatsModel constructor
 * copies the snapshot, narrows and sorts the tracked months, and only then builds the day layout,
 * which needs to know the oldest month. The accessors read those stored fields, while the static
 * text helpers format for the interface locale and fall back to plain digits when the formatter
 * returns nothing. V4HowWeCount works from a single record and borrows the same helpers for its
 * line.
 */
#include "stats/V4StatsModel.hpp"

#include "common/HorizontalSpace.hpp"
#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "common/StatsNumbers.hpp"
#include "common/V4Text.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Formatters.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace marlet {
namespace {

// A saving that counts: present, finite and above 0; anything else is 0.
double countedSeconds(std::optional<double> seconds) {
    double value = StatsNumbers::finite(seconds.value_or(0));
    return value > 0 ? value : 0;
}

} // namespace

V4StatsModel::V4StatsModel(const MonthlyStatsSnapshot& snapshot, platform::Date now)
    : month(snapshot.month), record(snapshot.record), allMonths(snapshot.trackedMonths),
      achievements(snapshot.trackedMonths, snapshot.month), canGoBack(snapshot.canGoBack),
      canGoForward(snapshot.canGoForward) {
    // Later months stay in allMonths only, so the sum through the shown month leaves them out.
    std::ranges::copy_if(snapshot.trackedMonths, std::back_inserter(months),
                         [&](const auto& tracked) { return !(snapshot.month < tracked.date); });
    // firstMonth and the front() check below rely on the oldest month coming first.
    std::ranges::stable_sort(months, {}, &MonthlyStatsSnapshot::TrackedMonth::date);
    platform::Calendar calendar = platform::Calendar::current();
    // The tracked months run from the one the statistics began in.
    bool statisticsBegan = !months.empty() && months.front().date == snapshot.month;
    days = StatsMonthDays(snapshot.month, record, now, calendar, statisticsBegan);
    auto shown = calendar.components(snapshot.month);
    auto today = calendar.components(now);
    isCurrentMonth = shown.year == today.year && shown.month == today.month;
    auto saves = [](const MonthlyStatsMonth& r) { return r.totalSavedSeconds().value_or(0) > 0; };
    // Asks allMonths, so an empty month shown before later savings is not a first run. The record
    // is asked as well, so the answer does not rest on it being tracked.
    firstRun =
        !saves(record) && std::ranges::none_of(allMonths, [&](const auto& m) { return saves(m.record); });
}

double V4StatsModel::savedSeconds() const {
    return countedSeconds(record.totalSavedSeconds());
}

double V4StatsModel::savedSecondsThroughMonth() const {
    double sum = 0;
    for (const auto& tracked : months) {
        // Each month is filtered before it is added, so one negative or non-finite total drops out
        // instead of spoiling the sum.
        sum += countedSeconds(tracked.record.totalSavedSeconds());
    }
    // Finite months can still add up to infinity.
    return StatsNumbers::finite(sum);
}

std::optional<platform::Date> V4StatsModel::firstMonth() const {
    return months.empty() ? std::nullopt : std::optional(months.front().date);
}

std::int64_t V4StatsModel::draftCount() const {
    return StatsNumbers::sum(record.quickActions, record.quickReplies);
}

std::optional<double> V4StatsModel::voiceSpeedup() const {
    return record.voiceSpeedup();
}

std::optional<double> V4StatsModel::dictatedShare() const {
    return record.dictatedShare();
}

std::optional<double> V4StatsModel::projectedExtraSeconds() const {
    return record.projectedExtraSeconds();
}

StatsCopy V4StatsModel::achievementsNote() const {
    return StatsAchievements::noteText(record, allMonths, isCurrentMonth, month);
}

std::string V4StatsModel::durationText(double seconds) {
    // Rounds to whole minutes before splitting off the hours, so 3599 s becomes 60 minutes and
    // reads "1 h 0 min", never "60 min".
    std::int64_t minutes = std::max<std::int64_t>(0, StatsNumbers::rounded(seconds / 60));
    if (minutes >= 60) {
        return V4Text("%@ h %@ min")
            .filled({std::to_string(minutes / 60), std::to_string(minutes % 60)})
            .resolved();
    }
    return V4Text("%@ min").filled({std::to_string(minutes)}).resolved();
}

std::string V4StatsModel::numberText(std::int64_t value) {
    return platform::NumberFormatter::decimal(interfaceLocale())
        .string(value)
        .value_or(std::to_string(value));
}

std::string V4StatsModel::percentText(double fraction) {
    if (auto text = platform::NumberFormatter::percent(interfaceLocale()).string(fraction)) {
        return *text;
    }
    // The formatter takes the fraction itself; here it is scaled by hand, 0.62 to "62%".
    return std::to_string(StatsNumbers::rounded(fraction * 100)) + "%";
}

std::string V4StatsModel::decimalText(double value, int digits) {
    if (auto text = platform::NumberFormatter::fixed(interfaceLocale(), digits).string(value)) {
        return *text;
    }
    char buffer[64];
    // A negative precision would make snprintf use its default of six digits, hence the clamp.
    // Output longer than the buffer is cut off.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(digits, 0, 20), value);
    return buffer;
}

std::string V4StatsModel::interfaceLocale() {
    return locale(StatsLocale::language());
}

std::string V4StatsModel::locale(std::string_view language) {
    return Localization::localeIdentifier(language);
}

// An absent counted benefit stays absent here, and voiceLine then returns an empty string.
V4HowWeCount::V4HowWeCount(const MonthlyStatsMonth& record)
    : voice(countedSeconds(record.voiceSavedSeconds())), edits(record.correctionSavedSeconds()),
      layout(record.layoutSavedSeconds()), total(countedSeconds(record.totalSavedSeconds())),
      counted(record.countedVoiceBenefit()) {}

std::string V4HowWeCount::voiceLine() const {
    if (!counted) {
        return {};
    }
    std::int64_t voiceMinutes = StatsNumbers::rounded(counted->voiceSeconds / 60);
    // The time by hand is the sum of two rounded parts, so the printed subtraction agrees with the
    // rounded saving. With 100 s of speech and 100 s saved, the line shows 4 min − 2 min; rounding
    // the 200 s together would show 3 min − 2 min.
    std::int64_t byHandMinutes = StatsNumbers::sum(voiceMinutes, StatsNumbers::rounded(voice / 60));
    std::int64_t speed =
        StatsNumbers::rounded(MonthlyStatsMonth::perMinute(counted->characters, counted->manualSeconds));
    // The durations wrap whole, never leaving their "min" alone on a line.
    return V4Text("%@ %@ at \u2248%@ characters/min: %@ by hand \u2212 %@ of speech and processing")
        .filled({V4StatsModel::numberText(counted->characters),
                 V4Text::plural(counted->characters, "char", "chars"), std::to_string(speed),
                 unbrokenSpaces(V4StatsModel::durationText(static_cast<double>(byHandMinutes) * 60)),
                 unbrokenSpaces(V4StatsModel::durationText(static_cast<double>(voiceMinutes) * 60))})
        .resolved();
}

} // namespace marlet
