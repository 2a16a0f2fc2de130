/*
 * Pins down calendar arithmetic in UTC and in Berlin, whose offset of one hour in winter and two
 * in summer shows where local and UTC dates part. Instants are Unix seconds or are built from
 * `monthStart`. Other tests cover what the current calendar reads from its surroundings: the time
 * zone and the first weekday.
 */
#include "platform/foundation/Calendar.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

using namespace marlet::platform;

namespace {

class CalendarTest : public marlet::testing::PlatformTest {};

constexpr double march2025Utc = 1740787200.0; // 2025-03-01 00:00 UTC

} // namespace

TEST_F(CalendarTest, LocalDateOfAnInstantFollowsTheTimeZone) {
    Calendar utc("UTC");
    Calendar berlin("Europe/Berlin");
    Date lateFebruaryUtc = Date::fromUnix(march2025Utc - 1800); // 23:30 UTC, 00:30 in Berlin

    auto inUtc = utc.components(lateFebruaryUtc);
    EXPECT_EQ(inUtc.year, 2025);
    EXPECT_EQ(inUtc.month, 2);
    EXPECT_EQ(inUtc.day, 28);
    auto inBerlin = berlin.components(lateFebruaryUtc);
    EXPECT_EQ(inBerlin.month, 3);
    EXPECT_EQ(inBerlin.day, 1);
    // Summer time: July starts at 22:00 UTC the day before.
    auto summer = berlin.components(Date::fromUnix(1751320800.0));
    EXPECT_EQ(summer.month, 7);
    EXPECT_EQ(summer.day, 1);
}

TEST_F(CalendarTest, MonthStartIsTheFirstLocalInstantAndCarriesMonthsIntoYears) {
    Calendar utc("UTC");
    Calendar berlin("Europe/Berlin");
    EXPECT_EQ(utc.monthStart(2025, 3), Date::fromUnix(march2025Utc));
    EXPECT_EQ(berlin.monthStart(2025, 3), Date::fromUnix(march2025Utc - 3600));
    EXPECT_EQ(berlin.monthStart(2025, 7), Date::fromUnix(1751320800.0));
    // Month 13 is January of the next year, 0 the December before, and -11 lies twelve months
    // before month 1, so it is January 2024.
    EXPECT_EQ(utc.monthStart(2024, 13), utc.monthStart(2025, 1));
    EXPECT_EQ(utc.monthStart(2025, 0), utc.monthStart(2024, 12));
    EXPECT_EQ(utc.monthStart(2025, -11), utc.monthStart(2024, 1));

    auto early = utc.components(*utc.monthStart(987, 1));
    EXPECT_EQ(early.year, 987);
    EXPECT_EQ(early.month, 1);
    EXPECT_EQ(early.day, 1);
    // Past the year 32767 the two methods differ: `monthStart` gives none, while `components`
    // holds at the nearest year it can name.
    EXPECT_FALSE(utc.monthStart(40000, 1));
    EXPECT_EQ(utc.components(Date{1e300}).year, 32767) << "beyond the calendar: its last day";
    EXPECT_EQ(utc.components(Date{-1e300}).year, -32767);
    EXPECT_FALSE(utc.monthStart(2025, std::int64_t{1} << 40));
}

TEST_F(CalendarTest, TheUsersCalendarTakesTheTimeZoneOfTheEnvironment) {
    // The leading colon is part of the TZ syntax, not of the zone's name. An empty value means
    // UTC, and `current()` follows each change.
    Environment::current().set("TZ", ":Europe/Berlin");
    EXPECT_EQ(Calendar::current().timeZone(), "Europe/Berlin");
    Environment::current().set("TZ", "");
    EXPECT_EQ(Calendar::current().timeZone(), "UTC");
}

TEST_F(CalendarTest, WeekdaysAndMonthLengthsFollowTheLocalDate) {
    Calendar berlin("Europe/Berlin");
    // 2025-03-01 was a Saturday; 23:30 UTC on the 28th of February is already the 1st in Berlin.
    EXPECT_EQ(berlin.weekday(Date::fromUnix(march2025Utc)), 7);
    EXPECT_EQ(berlin.weekday(Date::fromUnix(march2025Utc - 1800)), 7);
    // Days count from Sunday as 1 to Saturday as 7. At this instant UTC still has Friday, 6, while
    // Berlin has Saturday.
    EXPECT_EQ(Calendar("UTC").weekday(Date::fromUnix(march2025Utc - 1800)), 6);
    EXPECT_EQ(berlin.weekday(Date::fromUnix(march2025Utc + 86400)), 1);

    struct Case {
        std::int64_t year;
        int month;
        std::optional<int> days;
    };
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is. Months 0 and 13
    // give none here, where `monthStart` would carry them into another year.
    for (const Case& c :
         {Case{2025, 2, 28}, Case{2024, 2, 29}, Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2025, 4, 30},
          Case{2025, 12, 31}, Case{2025, 0, std::nullopt}, Case{2025, 13, std::nullopt}}) {
        EXPECT_EQ(berlin.daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
}

TEST_F(CalendarTest, AddingMonthsKeepsTheTimeOfDayAndHoldsTheDayAtTheMonthsEnd) {
    Calendar berlin("Europe/Berlin");
    // Counts days of 86400 seconds from the month's start, so it is right only where no clock
    // change lies between; the dates below keep clear of the one on 30 March.
    auto at = [&](std::int64_t year, int month, int day, int hour) {
        return *berlin.monthStart(year, month) + (day - 1) * 86400.0 + hour * 3600.0;
    };
    struct Case {
        Date from;
        std::int64_t months;
        Date to;
    };
    // February to April crosses into summer time: the wall-clock hour stays.
    for (const Case& c :
         {Case{at(2025, 1, 31, 10), 1, at(2025, 2, 28, 10)},
          Case{at(2024, 1, 31, 10), 1, at(2024, 2, 29, 10)},
          Case{at(2025, 3, 15, 10), -1, at(2025, 2, 15, 10)},
          Case{at(2025, 2, 15, 10), 2, at(2025, 4, 15, 10)}, Case{at(2025, 12, 5, 8), 1, at(2026, 1, 5, 8)},
          Case{at(2025, 1, 5, 8), -13, at(2023, 12, 5, 8)}}) {
        // From 15 February 10:00 to 15 April 10:00 is 59 days less an hour, so adding 59 times
        // 86400 seconds would land on 11:00. A day the month lacks is held at its end: 31 January
        // gives 28 or 29 February.
        std::optional<Date> moved = berlin.addingMonths(c.from, c.months);
        ASSERT_TRUE(moved);
        EXPECT_EQ(*moved, c.to) << c.months;
    }
    EXPECT_EQ(berlin.addingMonths(at(2025, 1, 1, 0), 40000 * 12), std::nullopt);
}

namespace {
class CalendarSettingTest : public marlet::testing::TempHomeTest {};
} // namespace

TEST_F(CalendarSettingTest, TheFirstWeekdayComesFromThePersonsSettingAndDefaultsToSunday) {
    EXPECT_EQ(Calendar::current().firstWeekday(), 1);
    struct Case {
        Defaults::Value setting;
        int firstWeekday;
    };
    // Only a dictionary with a "gregorian" number from 1 to 7 counts. The 8 follows a valid 7 and
    // gives 1, so a bad value falls back to Sunday, not to the earlier setting.
    for (const Case& c :
         {Case{Defaults::Dictionary{{"gregorian", Defaults::Value(2)}}, 2},
          Case{Defaults::Dictionary{{"gregorian", Defaults::Value(7)}}, 7},
          Case{Defaults::Dictionary{{"gregorian", Defaults::Value(8)}}, 1},
          Case{Defaults::Dictionary{{"gregorian", Defaults::Value(0)}}, 1},
          Case{Defaults::Dictionary{{"buddhist", Defaults::Value(2)}}, 1}, Case{Defaults::Value(2), 1}}) {
        ASSERT_TRUE(Defaults::standard().set(Calendar::firstWeekdayKey, c.setting));
        EXPECT_EQ(Calendar::current().firstWeekday(), c.firstWeekday);
    }
    EXPECT_EQ(Calendar("UTC").withFirstWeekday(2).firstWeekday(), 2);
    EXPECT_EQ(Calendar("UTC").withFirstWeekday(9).firstWeekday(), 1);
}
