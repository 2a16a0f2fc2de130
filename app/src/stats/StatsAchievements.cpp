/*
 * Turns monthly records into running totals, the steps reached on three ladders, and the texts
 * shown for them. Board does the main work: it adds the months in date order, notes the first
 * month in which each target was met, and has ladderAchievements build the entries from which it
 * picks its lists. The id, a ladder name and a target, links the ladder table, the copy table and
 * the dates of reaching. Much of the code relies on two rules: targets ascend within a ladder, and
 * totals never fall as months are added.
 */
#include "stats/StatsAchievements.hpp"

#include "common/StatsLocale.hpp"
#include "common/StatsNumbers.hpp"

#include <algorithm>
#include <set>

namespace marlet {

using Ladder = StatsAchievement::Ladder;

// These names form the first half of every id, which keys copyTable and is also what
// StatsAchievementSeen stores. Renaming one would leave stored ids without a match, so steps
// already seen would count as new.
std::string_view StatsAchievement::rawValue(Ladder ladder) {
    switch (ladder) {
    case Ladder::words:
        return "words";
    case Ladder::dictations:
        return "dictations";
    case Ladder::days:
        break;
    }
    return "days";
}

std::optional<Ladder> StatsAchievement::ladderNamed(std::string_view raw) {
    // Searches through rawValue instead of keeping a second table, so the two directions cannot
    // disagree. The match is exact, including case.
    for (Ladder ladder : allLadders) {
        if (raw == rawValue(ladder)) {
            return ladder;
        }
    }
    return std::nullopt;
}

std::string StatsAchievement::id() const {
    return std::string(rawValue(ladder)) + "." + std::to_string(target);
}

std::pair<StatsCopy, StatsCopy> StatsAchievement::copy() const {
    const auto& table = StatsAchievements::copyTable();
    if (auto found = table.find(id()); found != table.end()) {
        return found->second;
    }
    // A target without an entry in the table shows its id as the title instead of failing.
    return {StatsCopy{V4Text::verbatim(id())}, StatsCopy{V4Text::verbatim("")}};
}

StatsCopy StatsAchievement::title() const {
    return copy().first;
}

StatsCopy StatsAchievement::line() const {
    return copy().second;
}

double StatsAchievement::progress() const {
    // The divisor is raised to at least 1, so a target of 0 does not divide by zero. A total of
    // 250 towards 1000 gives 0.25, and 1500 towards 1000 is cut to 1.
    return std::min(static_cast<double>(current) / static_cast<double>(std::max<std::int64_t>(target, 1)),
                    1.0);
}

int StatsAchievement::step() const {
    const auto& steps = StatsAchievements::ladders().at(ladder);
    auto found = std::ranges::find(steps, target);
    // The index counts from 0, so words.5000 at index 2 is step 3.
    return found == steps.end() ? 1 : static_cast<int>(found - steps.begin()) + 1;
}

std::optional<std::int64_t> StatsAchievement::nextTarget() const {
    const auto& steps = StatsAchievements::ladders().at(ladder);
    // Finds the first target strictly above this one, which needs the ladder in ascending order.
    // It also works for a target that is not on the ladder: 1000 words leads to 5000, 1000000 to
    // nothing.
    auto next = std::ranges::upper_bound(steps, target);
    return next == steps.end() ? std::nullopt : std::optional(*next);
}

// An open step counts down to its own target, a reached one to the next. With 1200 words, the
// reached words.1000 aims at 5000 and has 3800 left. This presumes the highest reached step, as
// Board puts in its grid; for a lower one the total may already be past the next target.
StatsCopy StatsAchievement::progressLine() const {
    std::int64_t aim = target;
    if (reached) {
        std::optional<std::int64_t> next = nextTarget();
        if (!next) {
            return StatsAchievements::topStepText();
        }
        aim = *next;
    }
    // Totals are never negative, so the difference cannot overflow.
    std::int64_t remaining = StatsNumbers::sum(aim, -std::max<std::int64_t>(current, 0));
    switch (ladder) {
    case Ladder::words:
        return StatsCopy{V4Text("%@ more %@ to %@")
                             .filled({V4Text::number(remaining), V4Text::plural(remaining, "word", "words"),
                                      V4Text::number(aim)})};
    case Ladder::dictations:
        return StatsCopy{
            V4Text("%@ more %@ to %@")
                .filled({V4Text::number(remaining), V4Text::plural(remaining, "dictation", "dictations"),
                         V4Text::number(aim)})};
    case Ladder::days:
        break;
    }
    return StatsCopy{V4Text("%@ more %@ with dictation to %@")
                         .filled({V4Text::number(remaining), V4Text::plural(remaining, "day", "days"),
                                  V4Text::number(aim)})};
}

namespace StatsAchievements {

// Each list must stay ascending, because step, nextTarget and Board depend on it. A new target
// also needs a copyTable entry under its id and a matching stepCount, which is now 7 + 6 + 6 = 19.
// The table is built on the first call and lives on, so references to it stay valid.
const std::map<Ladder, std::vector<std::int64_t>>& ladders() {
    static const std::map<Ladder, std::vector<std::int64_t>> table{
        {Ladder::words, {100, 1000, 5000, 25000, 100000, 250000, 1000000}},
        {Ladder::dictations, {1, 10, 50, 250, 1000, 5000}},
        {Ladder::days, {3, 10, 30, 100, 250, 365}},
    };
    return table;
}

// Each key must equal what id() produces: the ladder's raw name, a dot and the target in plain
// digits without separators. A key written otherwise is never found, and the title falls back to
// the id.
const std::map<std::string, std::pair<StatsCopy, StatsCopy>, std::less<>>& copyTable() {
    static const auto table = [] {
        std::map<std::string, std::pair<StatsCopy, StatsCopy>, std::less<>> made;
        auto add = [&](std::string_view id, V4Text title, V4Text line) {
            // emplace keeps the first entry for an id, so a second add with the same id would have
            // no effect.
            made.emplace(std::string(id), std::pair{StatsCopy{std::move(title)}, StatsCopy{std::move(line)}});
        };
        add("words.100", V4Text("The first hundred"), V4Text("A hundred words, and not one of them typed"));
        add("words.1000", V4Text("Worth a thousand words"),
            V4Text("No picture needed. Your voice was enough"));
        add("words.5000", V4Text("Short story"), V4Text("Enough for a short story. You bring the plot"));
        add("words.25000", V4Text("Novella"), V4Text("A novella\u2019s worth of words, all by voice"));
        add("words.100000", V4Text("Novel"), V4Text("100,000 words. That\u2019s a hefty novel"));
        add("words.250000", V4Text("A quarter million"), V4Text("Enough for a trilogy, if the mood strikes"));
        add("words.1000000", V4Text("A million words"), V4Text("A million words by voice. Hats off"));
        add("dictations.1", V4Text("First dictation"),
            V4Text("You said it, and there it is. That\u2019s the idea"));
        add("dictations.10", V4Text("Warming up"), V4Text("10 dictations in. It only gets easier"));
        add("dictations.50", V4Text("Becoming a habit"), V4Text("50 texts that started with your voice"));
        add("dictations.250", V4Text("Voice at work"),
            V4Text("250 dictations. Looks like the keyboard\u2019s the backup"));
        add("dictations.1000", V4Text("A thousand dictations"),
            V4Text("A thousand times you didn\u2019t have to type"));
        add("dictations.5000", V4Text("Voice by default"),
            V4Text("5,000 dictations. The mic deserves a medal"));
        add("days.3", V4Text("Getting acquainted"), V4Text("Three days with dictation. We seem to click"));
        add("days.10", V4Text("Ten days on air"), V4Text("On air at your own pace. No rush"));
        add("days.30", V4Text("A month of airtime"), V4Text("30 days with dictation. A month\u2019s worth"));
        add("days.100", V4Text("A hundred days"),
            V4Text("100 days with dictation. It\u2019s part of the job now"));
        add("days.250", V4Text("A working year"),
            V4Text("250 days with dictation. A working year\u2019s worth"));
        add("days.365", V4Text("A whole year"), V4Text("365 days with dictation, gathered one by one"));
        return made;
    }();
    return table;
}

const StatsCopy& topStepText() {
    static const StatsCopy text{V4Text("top step reached, still counting")};
    return text;
}

const StatsCopy& newAchievementText() {
    static const StatsCopy text{V4Text("New achievement")};
    return text;
}

namespace {

std::int64_t distinctDays(const MonthlyStatsMonth& record) {
    // The set drops repeated days: 3, 3 and 7 count as two. This works within one record only; add
    // sums the results of separate records without comparing their days.
    return static_cast<std::int64_t>(std::set(record.activeDays.begin(), record.activeDays.end()).size());
}

} // namespace

Totals::Totals(const Months& months) {
    // Takes every month whatever its date, unlike Board, which leaves out those after its date.
    for (const auto& month : months) {
        add(month.record);
    }
}

void Totals::add(const MonthlyStatsMonth& record) {
    // Raising negative counts to 0 keeps the totals from ever falling. Board needs this: a target
    // met in one month must still be met after all later ones.
    words = StatsNumbers::sum(words, std::max<std::int64_t>(record.dictatedWords, 0));
    dictations = StatsNumbers::sum(dictations, std::max<std::int64_t>(record.dictations, 0));
    days = StatsNumbers::sum(days, distinctDays(record));
}

std::int64_t Totals::value(Ladder ladder) const {
    switch (ladder) {
    case Ladder::words:
        return words;
    case Ladder::dictations:
        return dictations;
    case Ladder::days:
        break;
    }
    return days;
}

std::vector<StatsAchievement> ladderAchievements(const std::vector<std::int64_t>& steps, Ladder ladder,
                                                 const Totals& totals,
                                                 const std::map<std::string, platform::Date>& reachedDates) {
    std::vector<StatsAchievement> result;
    for (std::int64_t target : steps) {
        // Every entry of a ladder carries the same final total, including steps reached long
        // before. A step with no date in the map stays open.
        StatsAchievement achievement{ladder, target, totals.value(ladder), std::nullopt};
        if (auto found = reachedDates.find(achievement.id()); found != reachedDates.end()) {
            achievement.reached = found->second;
        }
        result.push_back(std::move(achievement));
    }
    return result;
}

// A month is counted in full if its date is not after asOf and ignored otherwise. The members are
// filled in a fixed order: totals and dates first, then the lists drawn from them.
Board::Board(const Months& months, platform::Date asOf) {
    Months kept;
    std::ranges::copy_if(months, std::back_inserter(kept),
                         [asOf](const auto& month) { return month.date <= asOf; });
    // The running totals below must grow in date order, or a step would be dated to the wrong
    // month. The input may come in any order.
    std::ranges::stable_sort(kept, {}, &MonthlyStatsSnapshot::TrackedMonth::date);
    std::map<std::string, platform::Date> reachedDates;
    for (const auto& month : kept) {
        totals.add(month.record);
        for (Ladder ladder : StatsAchievement::allLadders) {
            for (std::int64_t target : ladders().at(ladder)) {
                if (totals.value(ladder) >= target) {
                    // emplace leaves an existing date alone, so the earliest month stays. With 80
                    // words in one month and 950 in the next, the total of 1030 dates both
                    // words.100 and words.1000 to the second month, and later months change
                    // neither. The id does not depend on the current total, so 0 serves here.
                    reachedDates.emplace(StatsAchievement{ladder, target, 0, std::nullopt}.id(), month.date);
                }
            }
        }
    }
    for (Ladder ladder : StatsAchievement::allLadders) {
        auto achievements = ladderAchievements(ladders().at(ladder), ladder, totals, reachedDates);
        // Since targets ascend and totals never fall, the reached steps form an unbroken run at
        // the front, and everything from the first open one on is open.
        auto firstOpen = std::ranges::find_if(achievements, [](const auto& a) { return !a.reached; });
        reached.insert(reached.end(), achievements.begin(), firstOpen);
        // A ladder adds one or two entries to the grid. At 1030 words these are words.1000 and
        // words.5000; with nothing reached only the first step is added, and with everything
        // reached only the last.
        if (firstOpen != achievements.begin()) {
            grid.push_back(*(firstOpen - 1));
        }
        if (firstOpen != achievements.end()) {
            grid.push_back(*firstOpen);
        }
    }
}

StatsCopy headerText(std::int64_t reachedCount) {
    return StatsCopy{V4Text("Achievements \u00B7 %@ of %@")
                         .filled({std::to_string(reachedCount), std::to_string(stepCount)})};
}

// The cases run from the overall totals to the shown month, and the first match wins. Totals cover
// all months passed in, so the first two cases describe the whole history, not the month on the
// page.
StatsCopy noteText(const MonthlyStatsMonth& record, const Months& allMonths, bool isCurrentMonth,
                   platform::Date month) {
    Totals totals(allMonths);
    if (totals.dictations == 0) {
        return StatsCopy{V4Text("No dictations yet. Your totals start with the first one")};
    }
    // One active day overall, and the shown month has it. If that day lies in another month, the
    // later cases decide.
    if (totals.days == 1 && !record.activeDays.empty()) {
        return StatsCopy{V4Text("First dictation done. Your totals start here")};
    }
    // The days are counted without repeats here too, so the sentence agrees with what this month
    // adds to the day total.
    if (record.dictations != 0) {
        std::int64_t days = distinctDays(record);
        return StatsCopy{V4Text("In %@, you dictated %@ %@ in %@ %@ over %@ %@")
                             .filled({V4Text::monthIn(month, StatsLocale::englishMonthName(month)),
                                      V4Text::number(record.dictatedWords),
                                      V4Text::plural(record.dictatedWords, "word", "words"),
                                      V4Text::number(record.dictations),
                                      V4Text::plural(record.dictations, "dictation", "dictations"),
                                      std::to_string(days), V4Text::plural(days, "day", "days")})};
    }
    if (isCurrentMonth) {
        return StatsCopy{V4Text("No dictations this month yet. Your achievements stay right here")};
    }
    return StatsCopy{V4Text("No dictations in %@. Your achievements stay right here")
                         .filled({V4Text::monthIn(month, StatsLocale::englishMonthName(month))})};
}

} // namespace StatsAchievements
} // namespace marlet
