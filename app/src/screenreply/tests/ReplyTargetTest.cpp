/*
 * Pins which application a reply is aimed at and whether a snapshot of its window may be taken.
 * `captureFrontmost` turns the active application into a ReplyTarget or gives none, `isRunning`
 * checks that target again later, and ScreenReplyOCRPolicy combines two stored settings.
 */
#include "screenreply/ReplyTarget.hpp"

#include "ai/CloudConsent.hpp"
#include "platform/foundation/Defaults.hpp"
#include "screenreply/ScreenReplyOCRPolicy.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class ReplyTargetTest : public testing::AppTest {};

TEST_F(ReplyTargetTest, TheFrontmostApplicationBecomesTheTargetWithItsFallbacks) {
    auto mail = launch("com.apple.mail", "Mail");
    EXPECT_EQ(ReplyTarget::captureFrontmost(), (ReplyTarget{mail->pid(), "com.apple.mail", "Mail"}));
    // Without an identifier the process number stands in for it, so the target still has a
    // non-empty key, and a missing name becomes a general word.
    auto bare = launch(std::nullopt, std::nullopt);
    const auto target = ReplyTarget::captureFrontmost();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->bundleID, "pid." + std::to_string(bare->pid()));
    EXPECT_EQ(target->appName, "Приложение");
}

TEST_F(ReplyTargetTest, SystemApplicationsAndThisOneAreNeverTargets) {
    for (const char* id : {"com.apple.SecurityAgent", "com.apple.loginwindow", "com.apple.systemuiserver"}) {
        launch(id, "System");
        EXPECT_EQ(ReplyTarget::captureFrontmost(), std::nullopt) << id;
    }
    launch("com.apple.SecurityAgentX", "Close name");
    EXPECT_TRUE(ReplyTarget::captureFrontmost()) << "the match is exact";
    // Brings this process itself to the front, which must give no target.
    desktop.workspace().activate(desktop.workspace().currentApplication().pid);
    EXPECT_EQ(ReplyTarget::captureFrontmost(), std::nullopt);
}

TEST_F(ReplyTargetTest, ATargetRunsUntilItsApplicationQuits) {
    auto notes = launch("com.apple.Notes", "Notes");
    const auto target = ReplyTarget::captureFrontmost();
    ASSERT_TRUE(target);
    EXPECT_TRUE(ReplyTarget::isRunning(*target));
    desktop.workspace().terminate(notes->pid());
    EXPECT_FALSE(ReplyTarget::isRunning(*target));
}

TEST_F(ReplyTargetTest, TheSnapshotIsAllowedOnlyWithTheSettingOnAndTheCloudAllowed) {
    auto& defaults = platform::Defaults::standard();
    struct Case {
        std::optional<bool> setting;
        bool everythingLocal;
        bool allowed;
    };
    for (const Case& c : {Case{std::nullopt, false, true}, Case{true, false, true}, Case{false, false, false},
                          Case{std::nullopt, true, false}, Case{true, true, false}}) {
        // An unset case has to remove the key, because the row before it may have stored a value:
        // the fourth row follows one that stored false. With the key gone the snapshot counts as
        // switched on.
        if (c.setting) {
            ScreenReplyOCRPolicy::setEnabled(*c.setting);
        } else {
            (void)defaults.remove(ScreenReplyOCRPolicy::enabledKey);
        }
        (void)defaults.set(CloudConsent::everythingLocalKey, !c.everythingLocal);
        EXPECT_EQ(ScreenReplyOCRPolicy::isAllowed(), c.allowed)
            << c.setting.value_or(true) << " local " << c.everythingLocal;
    }
    // Three of the five rows are refused but only one turns the setting off, so the line goes with
    // switching off and not with each refusal.
    EXPECT_EQ(logCount("Screen reply: OCR step off"), 1);
}

} // namespace
} // namespace marlet
