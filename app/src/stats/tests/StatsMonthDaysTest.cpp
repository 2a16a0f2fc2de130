/*
 * Checks how a month's record, the current time and a calendar become a grid of days with saved
 * time, a best day, and counted and quiet days. The cells start at index 0, so day n is cells[n -
 * 1]. The current time decides which days have elapsed, and that in turn limits who shares in
 * saved time, which day can be best and how many days are quiet. The last test covers the shade
 * levels separately, on cells built by hand.
 */
#include "stats/StatsMonthDays.hpp"

#include "stats/tests/StatsTextTest.hpp"

namespace marlet {
namespace {

class StatsMonthDaysTest : public testing::StatsTextTest {
protected:
    // Must be the same zone as the one monthOf and noon use, or the month's start and today could
    // land on another day.
    platform::Calendar utc{"UTC"};

    // The three maps are keyed by day number and add up within a day. The record has no active
    // days until a test sets them.
    static MonthlyStatsMonth withLedger(std::map<std::int64_t, double> voice,
                                        std::map<std::int64_t, double> correction,
                                        std::map<std::int64_t, double> layout) {
        MonthlyStatsMonth record;
        MonthlySavedBenefitLedger ledger;
        ledger.voiceSecondsByDay = std::move(voice);
        ledger.correctionSecondsByDay = std::move(correction);
        ledger.layoutSecondsByDay = std::move(layout);
        record.savedBenefitLedger = ledger;
        return record;
    }
};

TEST_F(StatsMonthDaysTest, BlanksStartTheMonthOnItsWeekdayFromTheCalendarsFirstWeekday) {
    struct Case {
        int year, month, firstWeekday;
        std::int64_t blanks;
    };
    // March 2025 starts on a Saturday (7), June 2025 on a Sunday (1), September 2025 on a Monday (2).
    for (const Case& c : {Case{2025, 6, 1, 0}, Case{2025, 9, 2, 0}, Case{2025, 9, 3, 6}, Case{2025, 3, 1, 6},
                          Case{2025, 3, 2, 5}, Case{2025, 3, 7, 0}}) {
        // The blanks are the steps from the calendar's first weekday to the month's: Saturday (7)
        // from Sunday (1) is 6, and Monday (2) from Tuesday (3) wraps round to 6. The current time
        // lies after all these months and has no part in it.
        StatsMonthDays days(monthOf(c.year, c.month), {}, noon(2026, 1, 1),
                            utc.withFirstWeekday(c.firstWeekday));
        EXPECT_EQ(days.leadingBlanks, c.blanks) << c.month << " from weekday " << c.firstWeekday;
    }
}

TEST_F(StatsMonthDaysTest, ElapsedFutureAndTodayFollowTheCurrentDate) {
    StatsMonthDays later(monthOf(2025, 4), {}, noon(2025, 3, 16), utc);
    EXPECT_EQ(later.elapsedDays, 0);
    EXPECT_EQ(later.cells.size(), 30u);
    // all_of also holds for an empty range, so the size check above is what gives this one its
    // meaning.
    EXPECT_TRUE(std::ranges::all_of(later.cells, &StatsMonthDays::Cell::future));
    EXPECT_EQ(later.best, std::nullopt);

    StatsMonthDays past(monthOf(2025, 4), {}, noon(2025, 6, 2), utc);
    EXPECT_EQ(past.elapsedDays, 30);
    EXPECT_TRUE(std::ranges::none_of(past.cells, &StatsMonthDays::Cell::future));
    EXPECT_TRUE(std::ranges::none_of(past.cells, &StatsMonthDays::Cell::today));

    // Today counts as elapsed and is not a future day: on the 16th, the future starts at day 17.
    StatsMonthDays current(monthOf(2025, 3), {}, noon(2025, 3, 16), utc);
    EXPECT_EQ(current.elapsedDays, 16);
    EXPECT_EQ(current.cells.size(), 31u);
    for (const auto& cell : current.cells) {
        EXPECT_EQ(cell.future, cell.day > 16) << cell.day;
        EXPECT_EQ(cell.today, cell.day == 16) << cell.day;
    }
    EXPECT_EQ((StatsMonthDays(monthOf(2024, 2), {}, noon(2025, 1, 1), utc).cells.size()), 29u);
}

TEST_F(StatsMonthDaysTest, SavedTimeOutsideTheLedgerIsSpreadOverActiveDaysWithoutALedgerEntry) {
    MonthlyStatsMonth unledgered = dictated(10, 3, {2, 10, 20});
    unledgered.layoutCorrections = 100; // a month kept before the ledger: its saving sits on no day
    double total = unledgered.totalSavedSeconds().value_or(0);
    // With a total of zero, the comparisons of shares below would hold without any time being
    // spread.
    ASSERT_GT(total, 0);
    StatsMonthDays spread(monthOf(2025, 3), unledgered, noon(2025, 3, 10), utc);
    EXPECT_EQ(spread.activeDays, 2) << "day 20 is still to come";
    EXPECT_EQ(spread.cells[19].savedSeconds, 0);
    EXPECT_TRUE(spread.cells[19].active);
    EXPECT_EQ(spread.cells[1].savedSeconds, spread.cells[9].savedSeconds) << "today takes its share";
    // Days 2 and 10 split the whole total. Day 20 is active but still to come, so it neither takes
    // a share nor makes the others smaller.
    EXPECT_DOUBLE_EQ(spread.cells[1].savedSeconds * 2, total);
    EXPECT_EQ(spread.best, std::nullopt) << "a spread share never makes a best day";

    // The ledger puts 40 + 5 = 45 s on day 3 and 20 s on day 7. Day 9 is the one active day
    // without an entry, so it alone takes what the total holds beyond those 65 s.
    MonthlyStatsMonth ledgered = withLedger({{3, 40}}, {{3, 5}}, {{7, 20}});
    ledgered.activeDays = {3, 7, 9};
    ledgered.savedBenefitLedger->migratedCorrectionSeconds = 35; // on no day
    double ledgerTotal = ledgered.totalSavedSeconds().value_or(0);
    // Ensures there is something left over for day 9 to take.
    ASSERT_GT(ledgerTotal, 65);
    StatsMonthDays month(monthOf(2025, 3), ledgered, noon(2025, 5, 1), utc);
    EXPECT_EQ(month.cells[2].savedSeconds, 45);
    EXPECT_EQ(month.cells[6].savedSeconds, 20);
    EXPECT_DOUBLE_EQ(month.cells[8].savedSeconds, ledgerTotal - 65);
    EXPECT_EQ(month.best, (StatsMonthDays::Best{3, 45})) << "day 7 has under 30 s, day 9 is spread";
    EXPECT_EQ(month.activeDays, 3);
    EXPECT_EQ(month.quietDays(), 28);

    // These records have no active days, so a best day rests on the ledger's seconds alone.
    StatsMonthDays tie(monthOf(2025, 3), withLedger({{4, 60}, {9, 60}}, {}, {}), noon(2025, 5, 1), utc);
    EXPECT_EQ(tie.best, (StatsMonthDays::Best{4, 60})) << "the earlier of equal days";
    StatsMonthDays notYet(monthOf(2025, 3), withLedger({{4, 60}, {9, 90}}, {}, {}), noon(2025, 3, 8), utc);
    EXPECT_EQ(notYet.best, (StatsMonthDays::Best{4, 60})) << "a future day is never the best";
    // The limit applies to the unrounded seconds: 29.9 would round to 30 but does not qualify.
    StatsMonthDays exactly(monthOf(2025, 3), withLedger({{6, 29.9}, {11, 30}}, {}, {}), noon(2025, 5, 1),
                           utc);
    EXPECT_EQ(exactly.best, (StatsMonthDays::Best{11, 30})) << "30 s make a best day";
    StatsMonthDays under(monthOf(2025, 3), withLedger({{6, 29.9}}, {}, {}), noon(2025, 5, 1), utc);
    EXPECT_EQ(under.best, std::nullopt) << "29.9 s do not";
}

TEST_F(StatsMonthDaysTest, ActiveDayNumbersOutsideTheMonthCountNowhere) {
    // March has no day 0, -3 or 40, and the repeated 2 counts once. That leaves 1 active day of
    // the 10 elapsed, so 9 are quiet.
    MonthlyStatsMonth damaged = dictated(10, 3, {0, -3, 2, 2, 40});
    StatsMonthDays days(monthOf(2025, 3), damaged, noon(2025, 3, 10), utc);
    EXPECT_EQ(days.activeDays, 1);
    EXPECT_EQ(days.quietDays(), 9);
    EXPECT_EQ(std::ranges::count_if(days.cells, &StatsMonthDays::Cell::active), 1);
    StatsMonthDays past(monthOf(2025, 2), dictated(1, 1, {0, -3}), noon(2025, 3, 10), utc);
    EXPECT_EQ(past.activeDays, 0) << "so a past month reads as silent, not as active";
}

TEST_F(StatsMonthDaysTest, TheMonthTheStatisticsBeganInCountsFromItsFirstRecordedDay) {
    auto withObserved = [](MonthlyStatsMonth record, std::optional<std::int64_t> first) {
        record.benefitFirstObservedDay = first;
        return record;
    };
    // Day 0 does not exist, so the ledger's first usable day is 4, ahead of the active day 6. Seen
    // on the 16th, days 4 to 16 make 13 counted days, 12 of them quiet.
    MonthlyStatsMonth ledgered = withLedger({}, {{0, 5}, {4, 5}}, {{12, 3}});
    ledgered.activeDays = {6};
    MonthlyStatsMonth firstDays = withLedger({}, {{1, 5}}, {});
    firstDays.activeDays = {6};
    struct Case {
        const char* what;
        MonthlyStatsMonth record;
        platform::Date now;
        bool began;
        std::int64_t first, counted, quiet;
    };
    // In the month the statistics began, counting starts at the earliest valid day among the
    // observed day, the ledger and the active days. Without one it starts at the last elapsed day:
    // today, or the 31st once March is over. Day 0 and days after today are ignored.
    for (const Case& c : {
             Case{"install day, nothing yet", {}, noon(2025, 3, 9), true, 9, 1, 1},
             Case{"install day's dictation", dictated(6, 1, {9}), noon(2025, 3, 9), true, 9, 1, 0},
             Case{"typing before the first dictation", withObserved(dictated(6, 1, {9}), 4), noon(2025, 3, 9),
                  true, 4, 6, 5},
             Case{"the ledger's first day in the month", ledgered, noon(2025, 3, 16), true, 4, 13, 12},
             Case{"a correction on the 1st", firstDays, noon(2025, 3, 16), true, 1, 16, 15},
             Case{"typing on the 1st", withObserved(dictated(6, 1, {9}), 1), noon(2025, 3, 9), true, 1, 9, 8},
             Case{"a damaged first day", withObserved(dictated(6, 1, {9}), 0), noon(2025, 3, 9), true, 9, 1,
                  0},
             Case{"a later month counts from the 1st", withObserved(dictated(6, 1, {9}), 4), noon(2025, 3, 9),
                  false, 1, 9, 8},
             Case{"a past first month with nothing kept", {}, noon(2025, 4, 9), true, 31, 1, 1},
             Case{"an observation after today", withObserved({}, 20), noon(2025, 3, 9), true, 9, 1, 1},
             Case{"a month still to come", dictated(6, 1, {2}), noon(2025, 2, 9), true, 1, 0, 0},
         }) {
        // The last argument marks the month the statistics began in. The tests above leave it out
        // and count from the 1st.
        StatsMonthDays days(monthOf(2025, 3), c.record, c.now, utc, c.began);
        EXPECT_EQ(days.firstCountedDay, c.first) << c.what;
        // Counted days are elapsed - first + 1. A month still to come has 0 elapsed days, so its
        // first day must be 1 for the count to come out as 0.
        EXPECT_EQ(days.countedDays(), c.counted) << c.what;
        EXPECT_EQ(days.quietDays(), c.quiet) << c.what;
    }
    StatsMonthDays installed(monthOf(2025, 3), dictated(6, 1, {9}), noon(2025, 3, 9), utc, true);
    EXPECT_EQ(installed.elapsedDays, 9) << "the grid still shows the month's days";
    // cells[3] is day 4, before the first counted day 9. It is left out of the count but is still
    // a past day in the grid.
    EXPECT_FALSE(installed.cells[3].future);
}

TEST_F(StatsMonthDaysTest, LevelsGoByQuartersOfTheMaximumWithAFloorForActiveDays) {
    struct Case {
        double value, max;
        bool active, future;
        double level;
    };
    // An upper quarter edge belongs to the lower level: 25 of 100 gives 0.22 and 26 gives 0.45. An
    // active day gets at least 0.22, even when the maximum is 0, but a future day gets 0 even if
    // active. Values above the maximum stay at 1, and NaN gives 0.
    for (const Case& c :
         {Case{0, 100, true, false, 0.22}, Case{0, 100, false, false, 0}, Case{100, 100, false, false, 1},
          Case{50, 100, false, false, 0.45}, Case{25, 100, false, false, 0.22},
          Case{26, 100, false, false, 0.45}, Case{75, 100, false, false, 0.7}, Case{76, 100, false, false, 1},
          Case{150, 100, false, false, 1}, Case{0, 100, true, true, 0}, Case{10, 100, true, false, 0.22},
          Case{60, 100, true, false, 0.7}, Case{45, 0, true, false, 0.22}, Case{45, 0, false, false, 0},
          Case{NAN, 100, false, false, 0}}) {
        // The values go by position, and the last three are all bools, so a change in the order of
        // Cell's fields would still compile here but test something else.
        StatsMonthDays::Cell cell{1, c.value, c.active, c.future, false};
        EXPECT_EQ(StatsMonthDays::level(cell, c.max), c.level) << c.value << "/" << c.max;
    }
    // This overload takes bare seconds with no active flag, so no floor applies, and a negative
    // value or maximum gives 0.
    EXPECT_EQ(StatsMonthDays::level(-5, 100), 0);
    EXPECT_EQ(StatsMonthDays::level(5, -100), 0);
}

} // namespace
} // namespace marlet
