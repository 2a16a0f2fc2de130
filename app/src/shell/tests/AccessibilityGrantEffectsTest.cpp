/*
 * Fills a listener's datagram socket in the shared notification folder, then checks that a recheck
 * posted through the live effects leaves exactly one log line with the socket's path and the
 * system's reason.
 */
#include "accessibility/AccessibilityGrant.hpp"
#include "platform/foundation/DistributedNotifications.hpp"
#include "platform/foundation/Files.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FullDatagramSocket.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using AccessibilityGrantEffectsTest = testing::ShellTest;

TEST_F(AccessibilityGrantEffectsTest, ARecheckNoticeThatAListenerDoesNotTakeIsLogged) {
    auto folder = platform::DistributedNotifications::shared().folder();
    ASSERT_TRUE(platform::Files::createPrivateFolder(folder));
    testing::FullDatagramSocket listener(folder / "0-0");
    // A listener with room would take the notice, and there would be no line to count.
    ASSERT_TRUE(listener.isFull());

    AccessibilityGrant::Effects::live().postRecheck();

    EXPECT_EQ(logCount("accessibility: the recheck notice was not delivered: notification not delivered: " +
                       (folder / "0-0").string() + " (Resource temporarily unavailable)"),
              1);
}

} // namespace
} // namespace marlet
