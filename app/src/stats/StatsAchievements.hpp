#pragma once

#include "platform/runtime/Date.hpp"
#include "stats/MonthlyStatsSnapshot.hpp"
#include "stats/StatsCopy.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// One step of a ladder of milestones over everything dictated since the statistics began.
struct StatsAchievement {
    enum class Ladder { words, dictations, days };
    static constexpr Ladder allLadders[] = {Ladder::words, Ladder::dictations, Ladder::days};
    static std::string_view rawValue(Ladder ladder);
    static std::optional<Ladder> ladderNamed(std::string_view raw);

    Ladder ladder;
    std::int64_t target = 0;
    std::int64_t current = 0;              // the ladder's running total at the end of the board's month
    std::optional<platform::Date> reached; // the month in which the total first reached the target

    // "words.100"
    std::string id() const;
    StatsCopy title() const;
    StatsCopy line() const;
    std::pair<StatsCopy, StatsCopy> copy() const;
    // current ÷ target, at most 1.
    double progress() const;
    // "250 more words to 1,000", or the top step's line.
    StatsCopy progressLine() const;
    // The 1-based place of the target on its ladder; 1 for a target not on it.
    int step() const;
    std::optional<std::int64_t> nextTarget() const;

    bool operator==(const StatsAchievement&) const = default;
};

// The achievement board, computed afresh from the month records whenever it is shown; nothing of it
// is stored.
namespace StatsAchievements {

using Months = std::vector<MonthlyStatsSnapshot::TrackedMonth>;

// Ascending targets per ladder.
const std::map<StatsAchievement::Ladder, std::vector<std::int64_t>>& ladders();
inline constexpr int stepCount = 19;

// The title and line of each achievement by id.
const std::map<std::string, std::pair<StatsCopy, StatsCopy>, std::less<>>& copyTable();
const StatsCopy& topStepText();
const StatsCopy& newAchievementText();

// Dictated words, dictations (negative counts add nothing) and days with a dictation, held at the
// 64-bit range.
struct Totals {
    std::int64_t words = 0;
    std::int64_t dictations = 0;
    std::int64_t days = 0;

    Totals() = default;
    explicit Totals(const Months& months);
    void add(const MonthlyStatsMonth& record);
    std::int64_t value(StatsAchievement::Ladder ladder) const;
    bool operator==(const Totals&) const = default;
};

struct Board {
    std::vector<StatsAchievement> grid;    // per ladder its highest reached step, then its next step
    std::vector<StatsAchievement> reached; // every reached step, ladder by ladder, ascending
    Totals totals;

    // The board as it stood at the end of the month of `asOf`.
    Board(const Months& months, platform::Date asOf);
    bool operator==(const Board&) const = default;
};

std::vector<StatsAchievement> ladderAchievements(const std::vector<std::int64_t>& steps,
                                                 StatsAchievement::Ladder ladder, const Totals& totals,
                                                 const std::map<std::string, platform::Date>& reachedDates);

// "Achievements · 4 of 19"
StatsCopy headerText(std::int64_t reachedCount);
// The note under the header: how far the person has come overall, or what the shown month holds.
StatsCopy noteText(const MonthlyStatsMonth& record, const Months& allMonths, bool isCurrentMonth,
                   platform::Date month);

} // namespace StatsAchievements
} // namespace marlet
