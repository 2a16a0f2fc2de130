#include "tools/stats-fixture/StatsFixture.hpp"

#include "platform/foundation/Files.hpp"
#include "stats/MonthlyStatsPayload.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

class StatsFixtureTest : public testing::PlatformTest {};

// The fixture's person types about 240 characters a minute and speaks several times faster, in every
// month with dictation: the typing speed that prices dictation, the one the page shows and the
// speed-up all read as a person's.
TEST_F(StatsFixtureTest, EveryMonthTypesAtThePaceItMeansAndSpeaksSeveralTimesFaster) {
    const std::filesystem::path file = temporaryFolder_.path() / "monthly-stats.json";
    ASSERT_TRUE(StatsFixture::write(file));
    const auto decoded = MonthlyStatsPayload::decode(platform::Files::read(file, 16 << 20).value_or(""));
    ASSERT_TRUE(decoded.damage.empty());
    ASSERT_EQ(decoded.payload.months.size(), static_cast<std::size_t>(StatsFixture::months));
    int spoken = 0;
    for (const auto& [key, month] : decoded.payload.months) {
        if (month.dictations == 0) {
            continue; // the quiet month
        }
        ++spoken;
        for (const auto& [what, speed] : {std::pair{"priced", month.effectiveTypingSpeed()},
                                          std::pair{"shown", month.shownTypingSpeed()}}) {
            ASSERT_TRUE(speed) << key << " " << what;
            EXPECT_GE(*speed, 180) << key << " " << what;
            EXPECT_LE(*speed, 260) << key << " " << what;
        }
        const std::optional<double> speedup = month.voiceSpeedup();
        ASSERT_TRUE(speedup) << key;
        EXPECT_GE(*speedup, 2.5) << key;
        EXPECT_LE(*speedup, 6) << key;
    }
    EXPECT_EQ(spoken, StatsFixture::months - 1);
}

} // namespace
} // namespace marlet::tools
