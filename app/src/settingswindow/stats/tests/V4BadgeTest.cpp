/*
 * Checks what a badge shows for a step still open and for one already reached. Some checks call
 * the badge's own methods for the percent, the tooltip and the gradient radius; others draw it in
 * a 200 by 240 frame and search the result for texts and positions. The reached badges here carry
 * a date, the open ones none. The expected texts are English, so they depend on the language the
 * fixture selects.
 */
#include "settingswindow/stats/V4Badge.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Ladder = StatsAchievement::Ladder;

class V4BadgeTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    // The month test takes its date from a UTC calendar; in a zone west of UTC the same instant
    // would still fall in January, so the zone is fixed here.
    V4BadgeTest() {
        testing::installAppStrings(bundle, {"en", "ru"});
        platform::Environment::current().set("TZ", "UTC");
        (void)AppLanguage::select("en", platform::Defaults::standard());
    }
    V4Palette p = V4Palette::current(ui::ColorScheme::light);
};

TEST_F(V4BadgeTest, AnOpenStepShowsItsPercentRoundedDownAndItsLineOnHover) {
    struct Case {
        std::int64_t current, target;
        std::string percent;
    };
    // 999 of 1000 is 99.9 %, which rounding to the nearest would turn into 100 % before the step
    // is reached; 2000 of 1000 must stop at 100 %.
    for (const Case& c : {Case{999, 1000, "99%"}, Case{0, 100, "0%"}, Case{1000, 1000, "100%"},
                          Case{2000, 1000, "100%"}, Case{125, 1000, "12%"}}) {
        // The badge takes the target before the current count, the reverse of Case.
        V4Badge badge{{Ladder::words, c.target, c.current, std::nullopt}, p, {false}};
        EXPECT_EQ(badge.percent(), c.percent) << c.current;
    }
    V4Badge open{{Ladder::dictations, 10, 9, std::nullopt}, p, {false}};
    EXPECT_EQ(open.tooltip(), "1 more dictation to 10");
    auto host = show(open, {{0, 0}, {200, 240}});
    EXPECT_NE(host->findText("Warming up"), nullptr);
    EXPECT_NE(host->findText("90%"), nullptr);
    EXPECT_EQ(host->findText("1 more dictation to 10"), nullptr) << "only on hover";
    // The icon has no text to search for, so its 19 by 19 size identifies it, in the regular open
    // badge as in the compact reached one.
    for (const auto& shown :
         {show(open, {{0, 0}, {200, 240}}),
          show(V4Badge{{Ladder::words, 1000, 1300, platform::Date{}}, p, {true}}, {{0, 0}, {200, 240}})}) {
        EXPECT_FALSE(ui::findAll(*shown->graph().root(),
                                 [](const ui::Node& n) {
                                     return n.frame().size == ui::Size{19, 19};
                                 })
                         .empty())
            << "the ladder's icon, open or reached\n"
            << shown->dump();
    }
}

TEST_F(V4BadgeTest, AReachedStepShowsItsMonthAndTheNextDistanceWithoutAPercent) {
    platform::Date february = *platform::Calendar("UTC").monthStart(2025, 2);
    // With 1,300 words the next step at 5,000 is 3,700 away.
    V4Badge reached{{Ladder::words, 1000, 1300, february}, p, {true}};
    EXPECT_EQ(reached.tooltip(), "");
    auto host = show(reached, {{0, 0}, {200, 240}});
    EXPECT_NE(host->findText("February"), nullptr);
    EXPECT_NE(host->findText("3,700 more words to 5,000"), nullptr);
    EXPECT_EQ(host->findText("100%"), nullptr);
    EXPECT_NE(host->findText("Worth a thousand words"), nullptr);
    // Both radii are 0.86 of the medal, which is 46 points compact and 52 regular.
    EXPECT_NEAR(reached.gradientRadius(), 39.56, 1e-9) << "compact";
    EXPECT_NEAR((V4Badge{reached.achievement, p, {false}}.gradientRadius()), 44.72, 1e-9);
    EXPECT_LT(node(*host, "February").frame().minY(),
              node(*host, "3,700 more words to 5,000").frame().minY());
    EXPECT_GE(node(*host, "Worth a thousand words").frame().minY(), 14 + 46 + 9 - 1e-9)
        << "under the compact medal and its gap";
    // Subtracting one title's position from the other cancels the text's own offset in its line
    // and leaves 84 - 69 = 15 points.
    auto regular = show(V4Badge{reached.achievement, p, {false}}, {{0, 0}, {200, 240}});
    EXPECT_NEAR(node(*regular, "Worth a thousand words").frame().minY() -
                    node(*host, "Worth a thousand words").frame().minY(),
                (20 + 52 + 12) - (14 + 46 + 9), 1e-9)
        << "the regular top padding, medal and gap";
}

} // namespace
} // namespace marlet
