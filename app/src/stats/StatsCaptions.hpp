#pragma once

#include "common/V4Text.hpp"
#include "stats/StatsMonthDays.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::StatsCaptions {

// What the best day's saved time compares to.
enum class BestDay { warmup, coffee, walk, lunch, episode, film, almostWorkday, workday };
std::string_view rawValue(BestDay value);
std::optional<BestDay> bestDay(std::string_view raw);
BestDay bestDayFor(std::int64_t minutes);
V4Text text(BestDay value);
// "≈ 12 min saved — enough for a walk around the block"
V4Text bestDay(std::string_view duration, double seconds);
std::string bestDay(double seconds);

// A remark on the days without dictation.
enum class Quiet { start, mute, mutePast, none, one, rest, silence, calm };
std::string_view rawValue(Quiet value);
std::optional<Quiet> quiet(std::string_view raw);
Quiet quietFor(std::int64_t quietDays, std::int64_t activeDays, std::int64_t elapsedDays,
               bool isCurrentMonth);
V4Text quiet(Quiet value, std::int64_t count);
V4Text quiet(const StatsMonthDays& days, bool isCurrentMonth);

// An everyday comparison of the month's total saved time.
struct Measure {
    enum class Kind { workdays, workweeks, film, workday, workweek };
    Kind kind;
    std::int64_t count = 0; // for workdays and workweeks

    // None below 2 hours, from 4 up to 6 hours, and for seconds that are not a number.
    static std::optional<Measure> forSeconds(double seconds);
    V4Text text() const;
    bool operator==(const Measure&) const = default;
};

} // namespace marlet::StatsCaptions
