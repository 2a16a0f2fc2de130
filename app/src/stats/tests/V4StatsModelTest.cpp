/*
 * Checks that durationText rounds to whole minutes before it splits off hours: 3570 s is 59.5
 * minutes, rounds to 60 and reads "1 h 0 min", not "60 min". Negative time reads as "0 min".
 */
#include "stats/V4StatsModel.hpp"

#include "tests/support/AppTest.hpp"

namespace marlet {
namespace {

using V4StatsModelTest = testing::AppTest;

TEST_F(V4StatsModelTest, DurationsAreWholeMinutesAndFromAnHourOnHoursAndMinutes) {
    struct Case {
        double seconds;
        std::string text;
    };
    for (const auto& c : {Case{0, "0 min"}, Case{29, "0 min"}, Case{30, "1 min"}, Case{-100, "0 min"},
                          Case{59 * 60, "59 min"}, Case{3570, "1 h 0 min"}, Case{3600, "1 h 0 min"},
                          Case{3900, "1 h 5 min"}}) {
        EXPECT_EQ(V4StatsModel::durationText(c.seconds), c.text) << c.seconds;
    }
}

} // namespace
} // namespace marlet
