#include "platform/foundation/Formatters.hpp"

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace marlet::platform;

namespace {

constexpr double lateFebruary2025Utc = 1740785400.0; // 2025-02-28 23:30 UTC, 00:30 on 1 March in Berlin

} // namespace

// Formatters of one template in other locales, of other templates in one locale, and of one pattern
// in other time zones, made and used in turn (twice over, as a page drawn again uses them): each
// gives its own locale's, template's and zone's text.
TEST(FormattersTest, EachLocaleTemplateAndZoneKeepsItsOwnText) {
    Calendar utc("UTC");
    Calendar berlin("Europe/Berlin");
    Date date = Date::fromUnix(lateFebruary2025Utc);
    struct Case {
        DateFormatter formatter;
        std::string text;
    };
    const std::vector<Case> cases = {
        {DateFormatter::fromTemplate("en_US", "LLLL yyyy", utc), "February 2025"},
        {DateFormatter::fromTemplate("ru_RU", "LLLL yyyy", utc), "февраль 2025\u202Fг."},
        {DateFormatter::fromTemplate("de_DE", "LLLL yyyy", utc), "Februar 2025"},
        {DateFormatter::fromTemplate("en_US", "LLL", utc), "Feb"},
        {DateFormatter::fromTemplate("en_US", "LLLL yyyy", berlin), "March 2025"},
        {DateFormatter::fixed("en_US", "HH:mm", utc), "23:30"},
        {DateFormatter::fixed("en_US", "HH:mm", berlin), "00:30"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(c.formatter.string(date), c.text) << c.formatter.pattern() << " round " << round;
        }
    }
}

// Number formatters of other styles, digits and locales, used in turn twice over: each gives its own
// text, whatever was formatted before it.
TEST(FormattersTest, EachNumberStyleDigitsAndLocaleKeepsItsOwnText) {
    struct Case {
        NumberFormatter formatter;
        double value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {NumberFormatter::decimal("en_US"), 1234.5, "1,234.5"},
        {{"en_US", NumberFormatter::Style::decimal, {}, 0}, 1234.6, "1,235"}, // a percent's digits
        {NumberFormatter::percent("en_US"), 0.256, "26%"},
        {NumberFormatter::fixed("en_US", 2), 1234.5, "1,234.50"},
        {NumberFormatter::fixed("en_US", 0), 1234.5, "1,234"},
        {NumberFormatter::decimal("de_DE"), 1234.5, "1.234,5"},
        {NumberFormatter::percent("de_DE"), 0.256, "26\u00A0%"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(c.formatter.string(c.value), c.text)
                << c.formatter.localeIdentifier << " round " << round;
        }
    }
    EXPECT_EQ(NumberFormatter::decimal("en_US").string(std::int64_t{1234567}), "1,234,567");
}

namespace {
class HourCycleTest : public marlet::testing::TempHomeTest {};
} // namespace

// A template's "j" is the hour of the person's clock: the locale's (12 hours in U.S. English, 24 in
// Russian and British English) unless the system's settings force one; "H" and "h" stay as written.
TEST_F(HourCycleTest, TheHourOfAPersonsClockFollowsTheLocaleUnlessTheSystemForcesOne) {
    Calendar utc("UTC");
    Date afternoon = Date::fromUnix(1772719620.0); // 2026-03-05 14:07 UTC
    struct Case {
        std::optional<bool> force24, force12;
        std::string locale, skeleton, text;
    };
    for (const Case& c : {
             Case{{}, {}, "en", "jmm", "2:07\u202FPM"},
             Case{{}, {}, "ru", "d MMM jmm", "5 мар., 14:07"},
             Case{{}, {}, "en_GB", "jmm", "14:07"},
             Case{true, {}, "en", "d MMM jmm", "Mar 5, 14:07"},
             Case{true, true, "en", "jmm", "14:07"},
             Case{false, true, "ru", "jmm", "2:07\u202FPM"},
             Case{{}, true, "en_GB", "yMMMMd jmm", "5 March 2026 at 2:07\u202Fpm"},
             Case{false, false, "en", "jmm", "2:07\u202FPM"},
             Case{true, {}, "en", "hmm", "2:07\u202FPM"},
             Case{{}, true, "ru", "Hmm", "14:07"},
         }) {
        Defaults global = *Defaults::suite(Defaults::globalDomain);
        for (const auto& [key, value] : {std::pair{DateFormatter::force24HourKey, c.force24},
                                         std::pair{DateFormatter::force12HourKey, c.force12}}) {
            ASSERT_TRUE(value ? global.set(key, *value) : global.remove(key));
        }
        EXPECT_EQ(DateFormatter::fromTemplate(c.locale, c.skeleton, utc).string(afternoon), c.text)
            << c.locale << " " << c.skeleton;
    }
}
