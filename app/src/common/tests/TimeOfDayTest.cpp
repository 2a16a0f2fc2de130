/*
 * Checks the text of one fixed moment in English and Russian, with no date, a short, a long or a
 * full one. The language comes from the app's setting, while the 12 or 24 hour clock comes from
 * keys in the global defaults domain. Each case therefore writes both places before it asks for
 * the text.
 */
#include "common/TimeOfDay.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Formatters.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace marlet {
namespace {

using platform::Defaults;
using Day = TimeOfDay::Day;

// The installed app in UTC.
class TimeOfDayTest : public testing::InstalledAppTest {
protected:
    TimeOfDayTest() {
        testing::installAppStrings(bundle, {"en", "ru"});
        // The expected hours are those of UTC, so the zone of the machine must not shift them.
        platform::Environment::current().set("TZ", "UTC");
    }
};

// Each language has one style of a time of day, on the clock the system's settings choose.
TEST_F(TimeOfDayTest, EachLanguageShowsItsOwnStyleOnThePersonsClock) {
    const platform::Date afternoon = platform::Date::fromUnix(1772719620.0); // 2026-03-05 14:07 UTC
    struct Case {
        std::string language;
        std::optional<bool> force24;
        Day day;
        std::string text;
    };
    for (const Case& c : {
             Case{"en", {}, Day::none, "2:07\u202FPM"},
             Case{"en", {}, Day::shortDate, "Mar 5, 2:07\u202FPM"},
             Case{"en", {}, Day::longDate, "March 5 at 2:07\u202FPM"},
             Case{"en", {}, Day::fullDate, "March 5, 2026 at 2:07\u202FPM"},
             Case{"en", true, Day::shortDate, "Mar 5, 14:07"},
             Case{"en", true, Day::fullDate, "March 5, 2026 at 14:07"},
             Case{"ru", {}, Day::none, "14:07"},
             Case{"ru", {}, Day::shortDate, "5 мар., 14:07"},
             Case{"ru", {}, Day::longDate, "5 марта в 14:07"},
             Case{"ru", {}, Day::fullDate, "5 марта 2026\u202Fг. в 14:07"},
             Case{"ru", false, Day::none, "2:07\u202FPM"},
         }) {
        ASSERT_TRUE(AppLanguage::select(c.language, Defaults::standard()));
        Defaults global = *Defaults::suite(Defaults::globalDomain);
        // The cases share one defaults domain, so a key that a case does not use is removed; left
        // in place, the forced clock of one case would carry over to the next.
        ASSERT_TRUE(c.force24 ? global.set(platform::DateFormatter::force24HourKey, *c.force24)
                              : global.remove(platform::DateFormatter::force24HourKey));
        // An empty optional is not equal to false, so the 12 hour key is set only for an explicit
        // false. Empty leaves the language's own clock: 2:07 PM in English, 14:07 in Russian.
        ASSERT_TRUE(c.force24 == false ? global.set(platform::DateFormatter::force12HourKey, true)
                                       : global.remove(platform::DateFormatter::force12HourKey));
        EXPECT_EQ(TimeOfDay::text(afternoon, c.day), c.text) << c.language << " " << static_cast<int>(c.day);
    }
}

} // namespace
} // namespace marlet
