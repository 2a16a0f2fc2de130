#include "settings/V4State.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/StatsAchievementSeen.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Defaults;
using V4StateTest = testing::InstalledAppTest;

TEST_F(V4StateTest, TheNewAchievementsFlagFollowsTheSeenList) {
    V4State v4;
    PrefsState st(platform::Clock::active().now());
    StatsAchievementSeen::save({}, Defaults::standard());
    v4.refreshStatsNew(st);
    EXPECT_FALSE(v4.statsNew.get()) << "nothing reached yet";

    MonthlyStats::recordDictation("Привет world 2025", 1.2, 1.5, 0.3);
    v4.refreshStatsNew(st);
    EXPECT_TRUE(v4.statsNew.get()) << "dictations.1 is reached and unseen";

    StatsAchievementSeen::save({"dictations.1"}, Defaults::standard());
    v4.refreshStatsNew(st);
    EXPECT_FALSE(v4.statsNew.get());

    ASSERT_TRUE(Defaults::standard().set(StatsAchievementSeen::key, 5));
    v4.statsNew.set(true);
    v4.refreshStatsNew(st);
    EXPECT_FALSE(v4.statsNew.get()) << "an unreadable list counts as everything seen";

    v4.setOverlay(V4Overlay::help(V4Help::howcount, {{10, 20}, {30, 40}}));
    EXPECT_EQ(v4.overlay.get(), V4Overlay::help(V4Help::howcount, {{10, 20}, {30, 40}}));
    EXPECT_EQ(rawValue(V4Help::potential), "potential");
}

} // namespace
} // namespace marlet
