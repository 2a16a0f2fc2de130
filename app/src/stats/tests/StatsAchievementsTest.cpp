/*
 * Checks how monthly dictation records become totals, dated achievement steps, tiles and the
 * note's sentence. Most tests hand a Months value and a month to Board, which sums the records up
 * to that month and exposes the totals, the steps reached and the grid of tiles. The texts follow
 * the language selected at the time they are asked for. The fixture starts each test in English,
 * so English expectations have to come before a switch to Russian.
 */
#include "stats/StatsAchievements.hpp"

#include "stats/tests/StatsTextTest.hpp"

#include <limits>

namespace marlet {
namespace {

using StatsAchievements::Board;
using StatsAchievements::Months;
using Ladder = StatsAchievement::Ladder;

class StatsAchievementsTest : public testing::StatsTextTest {
protected:
    // Keeps the order of the list, so a comparison with the result checks the sequence of the
    // steps as well as which ones are there.
    static std::vector<std::string> ids(const std::vector<StatsAchievement>& list) {
        std::vector<std::string> result;
        for (const auto& a : list) {
            result.push_back(a.id());
        }
        return result;
    }
    // Finds a tile by id, so an expectation does not hang on its place in the grid. An unknown id
    // throws, which ends that test as failed. The reference points into board.grid, so the board
    // must outlive it.
    static const StatsAchievement& tile(const Board& board, std::string_view id) {
        for (const auto& a : board.grid) {
            if (a.id() == id) {
                return a;
            }
        }
        throw std::runtime_error("no tile " + std::string(id));
    }
};

TEST_F(StatsAchievementsTest, WithoutMonthsEveryLadderShowsItsFirstStep) {
    Board board({}, monthOf(2025, 3));
    EXPECT_EQ(board.totals, StatsAchievements::Totals());
    EXPECT_TRUE(board.reached.empty());
    EXPECT_EQ(ids(board.grid), (std::vector<std::string>{"words.100", "dictations.1", "days.3"}));
    for (const auto& a : board.grid) {
        EXPECT_EQ(a.current, 0);
        EXPECT_EQ(a.progress(), 0);
        EXPECT_FALSE(a.reached);
    }
    EXPECT_EQ(StatsAchievements::headerText(0).text(), "Achievements \u00B7 0 of 19");
    // The flag for the current month is true here, yet the empty Months decides the sentence.
    EXPECT_EQ(StatsAchievements::noteText({}, {}, true, monthOf(2025, 3)).text(),
              "No dictations yet. Your totals start with the first one");
}

TEST_F(StatsAchievementsTest, TotalsSkipNegativeCountsAndCountEachDayOncePerMonth) {
    struct Case {
        const char* name;
        Months months;
        StatsAchievements::Totals totals;
    };
    auto totals = [](std::int64_t words, std::int64_t dictations, std::int64_t days) {
        StatsAchievements::Totals t;
        t.words = words;
        t.dictations = dictations;
        t.days = days;
        return t;
    };
    // One more word on top of this value would overflow a signed integer, which is undefined
    // behaviour. The last row therefore expects the sum to stop at the maximum: most plus most is
    // still most.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    for (const Case& c : {
             // A negative count adds nothing, but the rest of its record still counts: -50 words
             // with 4 dictations on one day gives 0, 4 and 1.
             Case{"negative words", {{monthOf(2025, 1), dictated(-50, 4, {2})}}, totals(0, 4, 1)},
             Case{"negative dictations", {{monthOf(2025, 1), dictated(50, -5, {2})}}, totals(50, 0, 1)},
             Case{"a day twice in a month", {{monthOf(2025, 1), dictated(1, 2, {5, 5})}}, totals(1, 2, 1)},
             Case{"a day in two months",
                  {{monthOf(2025, 1), dictated(1, 1, {5})}, {monthOf(2025, 2), dictated(1, 1, {5})}},
                  totals(2, 2, 2)},
             Case{"a damaged file's sums hold",
                  {{monthOf(2025, 1), dictated(most, most, {1})}, {monthOf(2025, 2), dictated(most, 3, {1})}},
                  totals(most, most, 2)},
         }) {
        EXPECT_EQ(StatsAchievements::Totals(c.months), c.totals) << c.name;
    }
}

TEST_F(StatsAchievementsTest, AStepIsDatedByTheFirstMonthThatReachesItAndLaterMonthsAreIgnored) {
    // The records are deliberately out of date order. Taken by date, the running word totals are
    // 60, 130 and 1,030, and the running day totals are 2, 3 and 3.
    Months months{{monthOf(2025, 3), dictated(900, 1, {})},
                  {monthOf(2025, 1), dictated(60, 1, {1, 2})},
                  {monthOf(2025, 2), dictated(70, 1, {3})}};
    Board february(months, monthOf(2025, 2));
    EXPECT_EQ(february.totals.words, 130) << "March is after the board's month";
    EXPECT_EQ(ids(february.reached), (std::vector<std::string>{"words.100", "dictations.1", "days.3"}));
    EXPECT_EQ(february.reached[0].reached, monthOf(2025, 2)) << "60 + 70 words reach 100 in February";
    EXPECT_EQ(february.reached[1].reached, monthOf(2025, 1));
    EXPECT_EQ(february.reached[2].reached, monthOf(2025, 2)) << "3 days reach 3";
    // A tile for a step not yet reached carries the ladder's whole total, 130 of 1,000, not the
    // part gained since the step before.
    EXPECT_EQ(tile(february, "words.1000").current, 130);

    Board january(months, monthOf(2025, 1));
    EXPECT_EQ(ids(january.reached), (std::vector<std::string>{"dictations.1"}));
    // A ladder with a reached step shows that step and the next one, so dictations has two tiles.
    // With 60 words and 2 days the other two ladders have reached nothing and show just their
    // first step.
    EXPECT_EQ(ids(january.grid),
              (std::vector<std::string>{"words.100", "dictations.1", "dictations.10", "days.3"}));
    // March brings the words to 1,030, but the 100 step was already passed in February and keeps
    // that date.
    EXPECT_EQ(Board(months, monthOf(2025, 3)).reached[0].reached, monthOf(2025, 2)) << "never moved later";
}

TEST_F(StatsAchievementsTest, TilesShowTheHighestReachedAndTheNextStepWithTheirProgressLines) {
    // The words go past the last target of 1,000,000, so that ladder has no next step and gets a
    // single tile. The 9 dictations and 2 days each stop one short of a target.
    Board top({{monthOf(2025, 1), dictated(1'200'000, 9, {1, 2})}}, monthOf(2025, 1));
    EXPECT_EQ(ids(top.grid),
              (std::vector<std::string>{"words.1000000", "dictations.1", "dictations.10", "days.3"}));
    // 1,200,000 of 1,000,000 would be 1.2, so this also checks the cap at 1.
    EXPECT_EQ(top.grid[0].progress(), 1.0);
    EXPECT_EQ(top.grid[0].progressLine().text(), "top step reached, still counting");
    EXPECT_EQ(top.grid[0].nextTarget(), std::nullopt);
    EXPECT_EQ(top.grid[0].step(), 7);
    EXPECT_EQ(top.grid[2].progressLine().text(), "1 more dictation to 10");
    EXPECT_EQ(top.grid[1].progressLine().text(), "1 more dictation to 10")
        << "reached: the distance to the next";
    EXPECT_EQ(top.grid[3].progressLine().text(), "1 more day with dictation to 3");
    EXPECT_DOUBLE_EQ(top.grid[3].progress(), 2.0 / 3);
    // All seven word steps plus the first dictation. The 2 days fall short of the first day step.
    EXPECT_EQ(top.reached.size(), 8u);
    EXPECT_EQ(StatsAchievements::headerText(8).text(), "Achievements \u00B7 8 of 19");

    // 1,300 words lie between the second and third steps, 1,000 and 5,000. Both tiles count
    // towards 5,000: 3,700 words are left, and 1,300 / 5,000 gives a progress of 0.26.
    Board middle({{monthOf(2025, 1), dictated(1300, 1, {1})}}, monthOf(2025, 1));
    EXPECT_EQ(tile(middle, "words.1000").progressLine().text(), "3,700 more words to 5,000");
    EXPECT_EQ(tile(middle, "words.5000").progressLine().text(), "3,700 more words to 5,000");
    EXPECT_EQ(tile(middle, "words.1000").nextTarget(), 5000);
    EXPECT_EQ(tile(middle, "words.5000").step(), 3);
    EXPECT_DOUBLE_EQ(tile(middle, "words.5000").progress(), 0.26);
    // The board was built while English was selected, yet its line now comes out in Russian, so a
    // tile must not store finished text.
    useLanguage("ru");
    EXPECT_EQ(tile(middle, "words.5000").progressLine().text(), "ещё 3\u00A0700 слов до 5\u00A0000");
}

TEST_F(StatsAchievementsTest, AchievementsCarryTheirTextsAndIds) {
    // The values are, in order, the ladder, the target, the current total and the month it was
    // reached.
    StatsAchievement first{Ladder::dictations, 1, 1, monthOf(2025, 1)};
    EXPECT_EQ(first.id(), "dictations.1");
    EXPECT_EQ(first.title().text(), "First dictation");
    EXPECT_EQ(first.line().text(), "You said it, and there it is. That\u2019s the idea");
    EXPECT_EQ(first.title().ru(), "Первая диктовка");
    // 7 is not a target on the words ladder. The title falls back to the id, the line stays empty,
    // and the step and next target are those of the ladder's start.
    StatsAchievement foreign{Ladder::words, 7, 3, std::nullopt};
    EXPECT_EQ(foreign.title().text(), "words.7");
    EXPECT_EQ(foreign.line().text(), "");
    EXPECT_EQ(foreign.step(), 1);
    EXPECT_EQ(foreign.nextTarget(), 100);
    EXPECT_EQ((StatsAchievement{Ladder::days, 3, 10, std::nullopt}.progress()), 1.0) << "never above 1";
    EXPECT_EQ(StatsAchievement::ladderNamed("days"), Ladder::days);
    // Ladder names are matched with their exact case.
    EXPECT_EQ(StatsAchievement::ladderNamed("Days"), std::nullopt);
    EXPECT_EQ(StatsAchievements::copyTable().size(), 19u);
    std::size_t steps = 0;
    // A new target needs a copyTable entry under its id, a higher stepCount and a higher 19 in
    // these tests. The loop catches a target without texts, and the count after it catches a stale
    // stepCount.
    for (const auto& [ladder, targets] : StatsAchievements::ladders()) {
        for (std::int64_t target : targets) {
            EXPECT_TRUE(
                StatsAchievements::copyTable().contains(StatsAchievement{ladder, target, 0, {}}.id()));
            ++steps;
        }
    }
    EXPECT_EQ(steps, static_cast<std::size_t>(StatsAchievements::stepCount));
    // The flag alone picks the grouping, a no-break space or a comma. English is selected for both
    // calls.
    EXPECT_EQ(StatsCopy::numberText(1234, true), "1\u00A0234");
    EXPECT_EQ(StatsCopy::numberText(1234, false), "1,234");
    EXPECT_NE(StatsCopy{V4Text("First dictation")}, StatsCopy{V4Text("Warming up")});
}

TEST_F(StatsAchievementsTest, TheNoteTellsTheFirstRuleThatApplies) {
    const platform::Date march = monthOf(2025, 3);
    const platform::Date april = monthOf(2025, 4);
    MonthlyStatsMonth busy = dictated(1240, 37, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Two dictations on one day still give the "First dictation done" sentence, so that rule does
    // not ask for a count of exactly one.
    MonthlyStatsMonth single = dictated(5, 2, {4});
    struct Case {
        const char* name;
        MonthlyStatsMonth record;
        Months all;
        bool current;
        platform::Date month;
        std::string english;
    };
    // The order of the rules matters. Rows two and three share the same Months, but the second
    // passes March's own record and gets the first-dictation sentence, while the third passes an
    // empty record for April and gets the sentence for a silent month.
    for (const Case& c : {
             Case{"nothing yet",
                  {},
                  {},
                  false,
                  march,
                  "No dictations yet. Your totals start with the first one"},
             Case{"a single day, in the shown month",
                  single,
                  {{march, single}},
                  false,
                  march,
                  "First dictation done. Your totals start here"},
             Case{"a single day in another month",
                  {},
                  {{march, single}},
                  false,
                  april,
                  "No dictations in April. Your achievements stay right here"},
             Case{"the shown month's numbers",
                  busy,
                  {{march, busy}},
                  false,
                  march,
                  "In March, you dictated 1,240 words in 37 dictations over 9 days"},
             Case{"the current month without dictations",
                  {},
                  {{march, busy}},
                  true,
                  april,
                  "No dictations this month yet. Your achievements stay right here"},
         }) {
        EXPECT_EQ(StatsAchievements::noteText(c.record, c.all, c.current, c.month).text(), c.english)
            << c.name;
    }
    useLanguage("ru");
    // Each of the three numbers needs its own Russian plural form: 1,240, 37 and 9 all take the
    // form for many.
    EXPECT_EQ(StatsAchievements::noteText(busy, {{march, busy}}, false, march).text(),
              "В марте вы надиктовали 1\u00A0240 слов за 37 диктовок в течение 9 дней");
}

} // namespace
} // namespace marlet
