/*
 * Tracks which reached achievements a person has already been shown, by comparing the ids on a
 * freshly computed board with a set of ids in the user defaults. referenceBoard supplies the
 * board, load and save move the set, unseen takes the difference and announcement picks one from
 * it. check ties these together and writes the set back, while hasUnseen asks the same question
 * without writing. An absent list and an empty one mean opposite things: absent counts as
 * everything seen, empty as nothing seen.
 */
#include "stats/StatsAchievementSeen.hpp"

#include "common/SettingsWriteLog.hpp"

#include <algorithm>

namespace marlet::StatsAchievementSeen {
namespace {

// The list is held in a local because both iterators must come from the same vector; two calls to
// ids would yield iterators into two different temporaries.
std::set<std::string> idSet(const std::vector<StatsAchievement>& achievements) {
    auto list = ids(achievements);
    return {list.begin(), list.end()};
}

// Dictations rank above words, words above days.
int ladderRank(StatsAchievement::Ladder ladder) {
    // Consulted by announcement only to break a tie between equal steps, so just the order of the
    // three numbers matters.
    switch (ladder) {
    case StatsAchievement::Ladder::dictations:
        return 2;
    case StatsAchievement::Ladder::words:
        return 1;
    case StatsAchievement::Ladder::days:
        break;
    }
    return 0;
}

} // namespace

std::optional<std::set<std::string>> load(const platform::Defaults& defaults) {
    auto strings = defaults.stringArray(key);
    if (!strings) {
        return std::nullopt;
    }
    // An empty stored array gives an empty set, not nullopt. Callers depend on that difference.
    return std::set<std::string>(strings->begin(), strings->end());
}

void save(const std::set<std::string>& ids, platform::Defaults& defaults) {
    platform::Defaults::Array array(ids.begin(), ids.end());
    SettingsWriteLog::write("stats", "seen achievements", defaults.set(key, std::move(array)));
}

void seedIfMissing(const StatsAchievements::Months& trackedMonths, platform::Defaults& defaults,
                   platform::Date now) {
    // Tests for presence, not content: a list that is present but empty is left as it is, so
    // seeding does not undo clear.
    if (load(defaults)) {
        return;
    }
    save(idSet(referenceBoard(trackedMonths, now).reached), defaults);
}

void clear(platform::Defaults& defaults) {
    // Stores an empty list instead of removing the key. With the key gone, the next check would
    // treat the reached steps as already seen and announce none of them.
    save({}, defaults);
}

std::optional<platform::Date> latestMonth(const std::vector<platform::Date>& dates) {
    if (dates.empty()) {
        return std::nullopt;
    }
    return *std::ranges::max_element(dates);
}

std::vector<std::string> ids(const std::vector<StatsAchievement>& achievements) {
    std::vector<std::string> result;
    for (const auto& achievement : achievements) {
        result.push_back(achievement.id());
    }
    return result;
}

std::vector<StatsAchievement> unseen(const StatsAchievements::Board& board,
                                     const std::set<std::string>& seen) {
    std::vector<StatsAchievement> result;
    std::ranges::copy_if(board.reached, std::back_inserter(result),
                         [&](const auto& achievement) { return !seen.contains(achievement.id()); });
    return result;
}

std::optional<StatsAchievement> announcement(const std::vector<StatsAchievement>& achievements) {
    if (achievements.empty()) {
        return std::nullopt;
    }
    const StatsAchievement* best = &achievements.front();
    for (const auto& candidate : achievements) {
        // The strict comparisons keep the earlier of two equals. For example, words.1000 and
        // dictations.10 are both step 2, so the ladder rank decides for dictations.10; words.5000
        // is step 3 and beats both.
        if (candidate.step() > best->step() ||
            (candidate.step() == best->step() && ladderRank(candidate.ladder) > ladderRank(best->ladder))) {
            best = &candidate;
        }
    }
    return *best;
}

StatsAchievements::Board referenceBoard(const StatsAchievements::Months& months, platform::Date fallback) {
    std::vector<platform::Date> dates;
    for (const auto& month : months) {
        dates.push_back(month.date);
    }
    // Dating the board by the latest month means that no month is filtered out. The fallback
    // applies only to an empty list, where the totals are zero and no step is reached.
    return StatsAchievements::Board(months, latestMonth(dates).value_or(fallback));
}

bool hasUnseen(const StatsAchievements::Months& months, platform::Date shownMonth,
               const platform::Defaults& defaults) {
    StatsAchievements::Board board = referenceBoard(months, shownMonth);
    // With no stored list the board's own reached ids stand in, so the difference is empty and the
    // answer is false. Nothing is saved here; that is left to check and seedIfMissing.
    std::set<std::string> seen = load(defaults).value_or(idSet(board.reached));
    return !unseen(board, seen).empty();
}

PageCheck check(const V4StatsModel& model, platform::Defaults& defaults, bool seeds) {
    // The default result announces nothing and leaves the flag alone, and the stored list is not
    // touched.
    if (!model.isCurrentMonth) {
        return {};
    }
    StatsAchievements::Board board = referenceBoard(model.allMonths, model.month);
    std::set<std::string> reached = idSet(board.reached);
    std::optional<std::set<std::string>> seen = load(defaults);
    if (!seen) {
        // Without seeding the list stays missing, so the next check takes this branch again. The
        // flag is cleared either way.
        if (seeds) {
            save(reached, defaults);
        }
        return {std::nullopt, true};
    }
    std::vector<StatsAchievement> fresh = unseen(board, *seen);
    if (fresh.empty()) {
        return {};
    }
    // Merging instead of replacing keeps the ids of steps that are no longer on the board, so a
    // step that drops out and returns is not announced twice. All fresh ids are stored although
    // only one is announced: of three new steps, the other two are not brought up by a later
    // check.
    seen->insert(reached.begin(), reached.end());
    save(*seen, defaults);
    return {announcement(fresh), true};
}

} // namespace marlet::StatsAchievementSeen
