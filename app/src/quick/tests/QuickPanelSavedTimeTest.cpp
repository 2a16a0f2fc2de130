/*
 * Checks the line that tells how much time a month saved, first from given seconds and a month
 * name, then from the recorded statistics of a date's month. The fixture stores Russian as the
 * interface language because the expected texts are Russian. Recorded statistics are read after
 * the clock has run until idle.
 */
#include "quick/QuickPanelSavedTime.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/StatsFormat.hpp"
#include "platform/foundation/Defaults.hpp"
#include "stats/MonthlyStats.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

class QuickPanelSavedTimeTest : public testing::AppTest {
protected:
    QuickPanelSavedTimeTest() { (void)AppLanguage::store("ru", platform::Defaults::standard()); }
};

TEST_F(QuickPanelSavedTimeTest, TheSavedTimeIsRoundedToMinutesAndNamesTheMonth) {
    struct Case {
        std::optional<double> seconds;
        const char* line;
    };
    // Rounding comes before the split into hours: 3580 s is 59.67 minutes, rounds to 60 and reads
    // "1 ч" with no minutes. Negative time is held at 0, while a missing or NaN value gives no
    // line.
    for (const auto& c : std::vector<Case>{
             {59 * 60 + 40, "≈ 1 ч сэкономлено за декабрь"},
             {30, "≈ 1 мин сэкономлено за декабрь"},
             {29, "≈ 0 мин сэкономлено за декабрь"},
             {2 * 3600 + 5 * 60, "≈ 2 ч 5 мин сэкономлено за декабрь"},
             {-120, "≈ 0 мин сэкономлено за декабрь"},
             {std::nullopt, ""},
             {std::numeric_limits<double>::quiet_NaN(), ""},
         }) {
        EXPECT_EQ(QuickPanelSavedTime::text(c.seconds, "декабрь"), c.line) << c.seconds.value_or(-1);
    }
}

TEST_F(QuickPanelSavedTimeTest, TheLineOfADateReadsItsMonthsStatistics) {
    MonthlyStats::setEnabled(true);
    EXPECT_EQ(QuickPanelSavedTime::text(clock.now()), "") << "a month that saved nothing";
    // 20 corrections of 3 s make 60 s, which is the one minute expected below.
    for (int i = 0; i < 20; ++i) {
        MonthlyStats::recordLayoutCorrection(); // 3 s each
    }
    clock.runUntilIdle();
    EXPECT_EQ(QuickPanelSavedTime::text(clock.now()),
              "≈ 1 мин сэкономлено за " + StatsFormat::monthName(clock.now()));
}

} // namespace
} // namespace marlet
