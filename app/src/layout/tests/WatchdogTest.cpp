#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class WatchdogTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

TEST_F(WatchdogTest, ACorrectionLockSeenAtTwoTicksInARowIsLetGo) {
    switcher.setCorrecting(true);
    switcher.watchdogTick(); // 1.5 s
    EXPECT_TRUE(switcher.isCorrecting);
    switcher.watchdogTick(); // 3 s
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_EQ(logLinesStarting("⚠ watchdog: isCorrecting stuck ~3s").size(), 1u);

    switcher.setCorrecting(true);
    switcher.watchdogTick();
    switcher.setCorrecting(false); // the correction ended between the ticks
    switcher.watchdogTick();
    switcher.setCorrecting(true);
    switcher.watchdogTick();
    EXPECT_TRUE(switcher.isCorrecting) << "a lock released between two ticks is never reported";
    EXPECT_EQ(logLinesStarting("⚠ watchdog: isCorrecting stuck ~3s").size(), 1u);
}

TEST_F(WatchdogTest, ALiveWordIdleLongerThanThirtySecondsIsReset) {
    const std::pair<double, bool> cases[] = {{30.0, true}, {30.1, false}};
    for (const auto& [idle, stays] : cases) {
        switcher.live().setBridge("ru", LayoutClock::now() - idle);
        switcher.typing().setBuf("ghb");
        switcher.watchdogTick();
        EXPECT_EQ(switcher.live().active(), stays) << idle;
        EXPECT_EQ(switcher.typing().buf(), stays ? "ghb" : "") << idle;
    }
    EXPECT_EQ(logLinesStarting("⚠ watchdog: liveActive without activity >30s").size(), 1u);
}

TEST_F(WatchdogTest, TheWatchdogTicksEveryOneAndAHalfSecondsFromTheStart) {
    (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, false);
    switcher.start();
    clock.runUntilIdle();
    switcher.setCorrecting(true);
    clock.advance(LayoutSwitcher::watchdogInterval);
    EXPECT_TRUE(switcher.isCorrecting);
    clock.advance(LayoutSwitcher::watchdogInterval);
    EXPECT_FALSE(switcher.isCorrecting);
}

} // namespace
} // namespace marlet
