#include "models/Updater.hpp"

#include "tests/support/AppTest.hpp"

namespace marlet {
namespace {

using UpdaterTest = testing::AppTest;

// No update framework runs on this platform: the updater says so and never reports a session, so
// nothing that waits for an update to end is held back.
TEST_F(UpdaterTest, WithoutAnUpdateFrameworkNoUpdateSessionIsEverInProgress) {
    EXPECT_FALSE(Updater::shared().updateInProgress());
    EXPECT_FALSE(Updater::shared().start());
    EXPECT_FALSE(Updater::shared().updateInProgress());
    EXPECT_EQ(logCount("updater: Sparkle did not start (no update framework on this platform)"), 1);
}

} // namespace
} // namespace marlet
