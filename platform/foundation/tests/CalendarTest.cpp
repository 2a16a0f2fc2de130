#include "platform/foundation/Calendar.hpp"

#include "platform/foundation/Environment.hpp"
#include "tests/support/PlatformTest.hpp"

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
    EXPECT_EQ(utc.monthStart(2024, 13), utc.monthStart(2025, 1));
    EXPECT_EQ(utc.monthStart(2025, 0), utc.monthStart(2024, 12));
    EXPECT_EQ(utc.monthStart(2025, -11), utc.monthStart(2024, 1));

    auto early = utc.components(*utc.monthStart(987, 1));
    EXPECT_EQ(early.year, 987);
    EXPECT_EQ(early.month, 1);
    EXPECT_EQ(early.day, 1);
    EXPECT_FALSE(utc.monthStart(40000, 1));
    EXPECT_EQ(utc.components(Date{1e300}).year, 32767) << "beyond the calendar: its last day";
    EXPECT_EQ(utc.components(Date{-1e300}).year, -32767);
    EXPECT_FALSE(utc.monthStart(2025, std::int64_t{1} << 40));
}

TEST_F(CalendarTest, TheUsersCalendarTakesTheTimeZoneOfTheEnvironment) {
    Environment::current().set("TZ", ":Europe/Berlin");
    EXPECT_EQ(Calendar::current().timeZone(), "Europe/Berlin");
    Environment::current().set("TZ", "");
    EXPECT_EQ(Calendar::current().timeZone(), "UTC");
}
