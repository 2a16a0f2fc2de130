/*
 * Lays the month grid out in a hosted window and reads frames, header labels and hover texts back
 * from its nodes. The fixture builds the day list by hand, so a test picks blanks, length and
 * elapsed days itself instead of deriving them from the date it passes along. Language and first
 * weekday are read from the standard defaults, which is why a test sets them before it asks for
 * symbols or tooltips.
 */
#include "settingswindow/stats/V4DayGrid.hpp"

#include "common/AppLanguage.hpp"
#include "design/V4Font.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Node.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Defaults;

// The installed app's English tables, in UTC.
class V4DayGridTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    V4DayGridTest() {
        testing::installAppStrings(bundle, {"en", "ru"});
        platform::Environment::current().set("TZ", "UTC");
    }
    V4Palette p = V4Palette::current(ui::ColorScheme::light);
    // Members are initialised before the constructor's body sets TZ, so the calendar names UTC
    // itself instead of relying on the environment.
    platform::Date march = *platform::Calendar("UTC").monthStart(2025, 3);

    // Days after `elapsed` are flagged as still to come, and the day equal to it carries the last
    // flag. With month(0, 31, 16), day 16 has that flag and days 17 to 31 lie ahead.
    static StatsMonthDays month(std::int64_t blanks, std::int64_t length, std::int64_t elapsed) {
        StatsMonthDays days;
        days.leadingBlanks = blanks;
        days.elapsedDays = elapsed;
        for (std::int64_t day = 1; day <= length; ++day) {
            days.cells.push_back({day, 0, false, day > elapsed, day == elapsed});
        }
        return days;
    }
};

// Six blanks and 31 days fill 37 places: five full rows of seven, then a sixth with days 30 and
// 31. A column or row step is 28 + 5 = 33 points, so day 1 sits at x = 198 and the last row 165
// points lower.
TEST_F(V4DayGridTest, AMonthStartingOnTheLastWeekdayTakesSixRows) {
    V4DayGrid grid{month(6, 31, 31), march, p, 28, 5, 7};
    auto host = show(grid, {{0, 0}, {400, 400}});
    ui::Rect first = node(*host, "day-1").frame();
    EXPECT_EQ(first.minX(), 6 * (28 + 5)) << "six empty places before day 1";
    ui::Rect last = node(*host, "day-31").frame();
    EXPECT_EQ(last.minY() - first.minY(), 5 * (28 + 5)) << "the sixth row";
    EXPECT_EQ(node(*host, "day-30").frame().minY(), last.minY());
    EXPECT_EQ(node(*host, "day-30").frame().minX(), 0) << "the last row holds two days";
    EXPECT_EQ(first.size, (ui::Size{28, 28}));
    EXPECT_EQ(node(*host, "day-2").frame().minY() - first.minY(), 28 + 5);
    EXPECT_EQ(first.minY(), 13 + 5) << "under the header";

    // A month without cells still draws its weekday header.
    auto empty = show(V4DayGrid{StatsMonthDays{}, march, p, 24, 4, 6}, {{0, 0}, {400, 400}});
    EXPECT_NE(empty->findText("Su"), nullptr);
    EXPECT_EQ(empty->find("day-1"), nullptr);
}

// The first weekday counts from 1 for Sunday, so 2 rotates the list to begin on Monday. Labels are
// cut to two characters, not bytes, with a capital first and a small second letter, as "ПН."
// shows; a list that isn't seven long gives no labels.
TEST_F(V4DayGridTest, TheHeaderStartsOnTheCalendarsFirstWeekday) {
    const std::vector<std::string> english{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    EXPECT_EQ(V4DayGrid::weekdaySymbols(english, 2),
              (std::vector<std::string>{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}));
    EXPECT_EQ(V4DayGrid::weekdaySymbols(english, 1),
              (std::vector<std::string>{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}));
    EXPECT_EQ(V4DayGrid::weekdaySymbols({"Sun", "Mon"}, 1), std::vector<std::string>{}) << "not seven";
    EXPECT_EQ(V4DayGrid::weekdaySymbols({"ПН.", "вт", "ср", "чт", "пт", "сб", "вс"}, 1)[0], "Пн");

    ASSERT_TRUE(Defaults::standard().set(platform::Calendar::firstWeekdayKey,
                                         Defaults::Dictionary{{"gregorian", Defaults::Value(2)}}));
    ASSERT_TRUE(AppLanguage::select("en", Defaults::standard()));
    EXPECT_EQ(V4DayGrid::weekdaySymbols(),
              (std::vector<std::string>{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}));
    auto host = show(V4DayGrid{month(0, 3, 3), march, p, 28, 5, 7}, {{0, 0}, {400, 200}});
    auto centreX = [&](std::string_view text) {
        ui::Rect f = node(*host, text).frame();
        return f.minX() + f.size.width / 2;
    };
    EXPECT_NEAR(centreX("Mo"), 14, 1e-9) << "over the first column";
    EXPECT_NEAR(centreX("Su"), 6 * 33 + 14, 1e-9) << "over the last column";
    EXPECT_NEAR(node(*host, "Mo").frame().size.height, V4Font::metrics(12, ui::FontWeight::regular).height,
                1e-9)
        << "a 12-point label";
    ASSERT_TRUE(AppLanguage::select("ru", Defaults::standard()));
    EXPECT_EQ(V4DayGrid::weekdaySymbols().front(), "Пн");
}

TEST_F(V4DayGridTest, DaysTellTheirDateAndSavingOnHover) {
    ASSERT_TRUE(AppLanguage::select("en", Defaults::standard()));
    // Cells are indexed from 0, so cells[4] is day 5 and cells[20] is day 21, which is past the 16
    // elapsed days. Its 600 seconds must not reach the tooltip.
    StatsMonthDays days = month(0, 31, 16);
    days.cells[4].savedSeconds = 45;
    days.cells[5].savedSeconds = 0;
    days.cells[20].savedSeconds = 600;
    V4DayGrid grid{days, march, p, 28, 5, 7};
    EXPECT_EQ(grid.tooltip(days.cells[4]), "March 5: saved 1 min");
    EXPECT_EQ(grid.tooltip(days.cells[5]), "March 6: no dictation");
    EXPECT_EQ(grid.tooltip(days.cells[20]), "") << "a day to come has none, whatever it carries";
    auto host = show(grid, {{0, 0}, {400, 400}});
    EXPECT_EQ(node(*host, "day-5").attributes().help, "March 5: saved 1 min");
    EXPECT_EQ(node(*host, "day-21").attributes().help, "");
    // The same grid object answers in the new language, because the text is made when asked for
    // and not when the grid is built.
    ASSERT_TRUE(AppLanguage::select("ru", Defaults::standard()));
    EXPECT_EQ(grid.tooltip(days.cells[4]), "5 марта: сэкономлено 1 мин");
}

} // namespace
} // namespace marlet
