/*
 * Chooses short captions for saved time and for days without dictation. Each family works in two
 * stages: a function maps numbers to an enum value or a Measure, and another turns that into text,
 * so the choice can be used without the wording. Two tables give the enum values raw names and are
 * searched in both directions.
 */
#include "stats/StatsCaptions.hpp"

#include "common/StatsDuration.hpp"
#include "common/StatsNumbers.hpp"

#include <array>
#include <utility>

namespace marlet::StatsCaptions {
namespace {

// The size is spelled out, so it must change along with the entries: a larger size than entries
// would compile and leave blank pairs at the end.
constexpr std::array<std::pair<BestDay, std::string_view>, 8> bestDayNames{{
    {BestDay::warmup, "warmup"},
    {BestDay::coffee, "coffee"},
    {BestDay::walk, "walk"},
    {BestDay::lunch, "lunch"},
    {BestDay::episode, "episode"},
    {BestDay::film, "film"},
    {BestDay::almostWorkday, "almostWorkday"},
    {BestDay::workday, "workday"},
}};

constexpr std::array<std::pair<Quiet, std::string_view>, 8> quietNames{{
    {Quiet::start, "start"},
    {Quiet::mute, "mute"},
    {Quiet::mutePast, "mutePast"},
    {Quiet::none, "none"},
    {Quiet::one, "one"},
    {Quiet::rest, "rest"},
    {Quiet::silence, "silence"},
    {Quiet::calm, "calm"},
}};

template <class Value, std::size_t N>
std::string_view nameIn(const std::array<std::pair<Value, std::string_view>, N>& names, Value value) {
    // A value without an entry yields an empty view. The names are string literals, so the
    // returned views stay valid.
    for (const auto& [each, name] : names) {
        if (each == value) {
            return name;
        }
    }
    return {};
}

template <class Value, std::size_t N>
std::optional<Value> valueIn(const std::array<std::pair<Value, std::string_view>, N>& names,
                             std::string_view raw) {
    // The comparison is exact, and an unknown name gives nullopt instead of a default.
    for (const auto& [each, name] : names) {
        if (name == raw) {
            return each;
        }
    }
    return std::nullopt;
}

// The format's two places are the count and its word.
V4Text daysOf(const V4Text& format, std::int64_t count) {
    return format.filled({std::to_string(count), V4Text::plural(count, "day", "days")});
}

} // namespace

std::string_view rawValue(BestDay value) {
    return nameIn(bestDayNames, value);
}
std::optional<BestDay> bestDay(std::string_view raw) {
    return valueIn(bestDayNames, raw);
}

// Each limit belongs to the higher band: 2 minutes is warmup, 3 is coffee and 480 is workday. The
// tests must stay in ascending order because each relies on the ones before it having failed.
// Negative minutes also end up in warmup.
BestDay bestDayFor(std::int64_t minutes) {
    if (minutes < 3) {
        return BestDay::warmup;
    }
    if (minutes < 10) {
        return BestDay::coffee;
    }
    if (minutes < 20) {
        return BestDay::walk;
    }
    if (minutes < 45) {
        return BestDay::lunch;
    }
    if (minutes < 120) {
        return BestDay::episode;
    }
    if (minutes < 360) {
        return BestDay::film;
    }
    if (minutes < 480) {
        return BestDay::almostWorkday;
    }
    return BestDay::workday;
}

V4Text text(BestDay value) {
    switch (value) {
    case BestDay::warmup:
        return V4Text("a nice warm-up");
    case BestDay::coffee:
        return V4Text("time for a coffee");
    case BestDay::walk:
        return V4Text("enough for a walk around the block");
    case BestDay::lunch:
        return V4Text("a whole lunch break");
    case BestDay::episode:
        return V4Text("enough for an episode of your favorite show");
    case BestDay::film:
        return V4Text("enough for a long movie");
    case BestDay::almostWorkday:
        return V4Text("almost a workday");
    case BestDay::workday:
        break;
    }
    return V4Text("a whole workday");
}

V4Text bestDay(std::string_view duration, double seconds) {
    // The phrase is chosen from whole minutes, not from the duration text, so the caller must pass
    // a duration that matches the seconds. For example, 600 seconds are 10 minutes and give the
    // walk.
    return V4Text("\u2248 %@ saved \u2014 %@")
        .filled({duration, text(bestDayFor(StatsNumbers::rounded(seconds / 60)))});
}

std::string bestDay(double seconds) {
    return bestDay(StatsDuration::compact(seconds), seconds).resolved();
}

std::string_view rawValue(Quiet value) {
    return nameIn(quietNames, value);
}
std::optional<Quiet> quiet(std::string_view raw) {
    return valueIn(quietNames, raw);
}

// The order of the tests decides. On day 3 of the current month with no activity the answer is
// start, not mute. Calm comes before the counts, so 1 active and 2 quiet days give calm, while 5
// and 5 give silence because the comparison is strict.
Quiet quietFor(std::int64_t quietDays, std::int64_t activeDays, std::int64_t elapsedDays,
               bool isCurrentMonth) {
    if (isCurrentMonth && elapsedDays < 4) {
        return Quiet::start;
    }
    if (activeDays == 0) {
        return isCurrentMonth ? Quiet::mute : Quiet::mutePast;
    }
    // Also catches a negative number of quiet days, which the caller's subtraction can produce.
    if (quietDays < 1) {
        return Quiet::none;
    }
    if (activeDays < quietDays) {
        return Quiet::calm;
    }
    if (quietDays == 1) {
        return Quiet::one;
    }
    if (quietDays <= 3) {
        return Quiet::rest;
    }
    return Quiet::silence;
}

// The count appears only in the rest and silence texts; the other values ignore it.
V4Text quiet(Quiet value, std::int64_t count) {
    switch (value) {
    case Quiet::start:
        return V4Text("The month just started");
    case Quiet::mute:
        return V4Text("The mic is taking a break");
    case Quiet::mutePast:
        return V4Text("The mic took the month off");
    case Quiet::none:
        return V4Text("No quiet days yet");
    case Quiet::one:
        return V4Text("and one quiet day");
    case Quiet::rest:
        return daysOf(V4Text("and %@ %@ of well-earned rest"), count);
    case Quiet::silence:
        return daysOf(V4Text("and %@ %@ of golden silence"), count);
    case Quiet::calm:
        break;
    }
    return V4Text("Some months are quieter");
}

// Whether the month just started is the calendar's word; the quiet days are those counted.
V4Text quiet(const StatsMonthDays& days, bool isCurrentMonth) {
    std::int64_t quietDays = days.countedDays() - days.activeDays;
    // quietFor receives the raw difference, while the count meant for display is held at 0 or
    // above.
    return quiet(quietFor(quietDays, days.activeDays, days.elapsedDays, isCurrentMonth),
                 std::max<std::int64_t>(quietDays, 0));
}

// Ranges include their lower end and exclude the upper. Less than 2 hours, and 4 up to 6 hours,
// have no comparison and give nullopt, so callers must handle a missing measure.
std::optional<Measure> Measure::forSeconds(double seconds) {
    double hours = seconds / 3600;
    if (hours >= 2 && hours < 4) {
        return Measure{Kind::film};
    }
    if (hours >= 6 && hours < 12) {
        return Measure{Kind::workday};
    }
    if (hours >= 12 && hours < 36) {
        // One eighth per hour makes a workday 8 hours long: 16 hours give 2 workdays.
        return Measure{Kind::workdays, StatsNumbers::rounded(hours * 0.125)};
    }
    if (hours >= 36 && hours < 60) {
        return Measure{Kind::workweek};
    }
    if (hours >= 60) {
        // Counts weeks of 40 hours, so 80 hours give 2. Unlike the workdays above, this count has
        // no upper limit.
        return Measure{Kind::workweeks, StatsNumbers::rounded(hours / 40)};
    }
    return std::nullopt;
}

V4Text Measure::text() const {
    switch (kind) {
    case Kind::workdays:
        // This count stays in single digits because forSeconds uses workdays only below 36 hours.
        // Workweeks can grow large and go through V4Text::number instead.
        return V4Text("\u2248 %@ %@")
            .filled({std::to_string(count), V4Text::plural(count, "workday", "workdays")});
    case Kind::workweeks:
        return V4Text("\u2248 %@ %@")
            .filled({V4Text::number(count), V4Text::plural(count, "workweek", "workweeks")});
    case Kind::film:
        return V4Text("\u2248 a long movie");
    case Kind::workday:
        return V4Text("\u2248 a workday");
    case Kind::workweek:
        break;
    }
    return V4Text("\u2248 a workweek");
}

} // namespace marlet::StatsCaptions
