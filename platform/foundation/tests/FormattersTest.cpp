#include "platform/foundation/Formatters.hpp"

#include "platform/foundation/Calendar.hpp"

#include <gtest/gtest.h>
#include <string>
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
