/*
 * Checks what the card's shared services hold once AppState exists, by calling the stored
 * callbacks and comparing the effect with StayAwake and the dictation flag. The fixture sets the
 * system root first and then asks for AppState.
 */
#include "dictationkeys/DictationKeyPress.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickPanelCardServices.hpp"
#include "shell/AppState.hpp"
#include "shell/tests/ShellTest.hpp"
#include "stayawake/StayAwake.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

// What the shell gives the quick panel's card once the status item's controller is made.
class QuickPanelCardLinkTest : public testing::ShellTest {
protected:
    // The root is set before AppState::shared() is called here, so that call already runs with
    // system files looked up under the test's home.
    QuickPanelCardLinkTest() {
        platform::Environment::current().set("MARLET_SYSTEM_ROOT", system.string());
        (void)AppState::shared();
    }

    std::filesystem::path system = home() / "system";
    QuickPanelCardServices& services = QuickPanelCardServices::shared();
};

TEST_F(QuickPanelCardLinkTest, OnlyAnAssumedSupportWithoutTheDaemonAsksForTheAdministrator) {
    const auto& needsPrompt = services.keepAwake.needsAdministratorPrompt;
    // This checks that a callback is stored; its answer is checked by the calls below, which must
    // see each change of the setting and the file.
    ASSERT_TRUE(needsPrompt);
    EXPECT_FALSE(needsPrompt()) << "without the assumed support arming installs nothing";
    (void)platform::Defaults::standard().set(StayAwake::assumeSupportedKey, true);
    EXPECT_TRUE(needsPrompt());
    // relative_path drops the leading slash. Without it, joining "/a" and "/b/c" gives "/b/c", and
    // the write would leave the test's folder. An empty file is enough to count as the daemon.
    write(system / std::filesystem::path(StayAwake::daemonPlistPath).relative_path(), "");
    EXPECT_FALSE(needsPrompt()) << "the daemon is in place";
}

TEST_F(QuickPanelCardLinkTest, TheCardGetsTheShellsPasteBuildAndQuitAndTheLidSetting) {
    EXPECT_TRUE(services.paste);
    EXPECT_TRUE(services.plainPaste);
    EXPECT_TRUE(services.quit);
    EXPECT_TRUE(services.showBuildDetails);
    EXPECT_EQ(services.buildIdentity, QuickPanelBuildIdentity::current());
    services.keepAwake.setLidClosedEnabled(true);
    EXPECT_TRUE(StayAwake::lidClosedEnabled());
    services.keepAwake.setLidClosedEnabled(false);
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
}

TEST_F(QuickPanelCardLinkTest, TheCardOffersTheKeepAwakeDurationsKeepsTheChosenOneAndSeesADictation) {
    EXPECT_THAT(services.keepAwake.hourChoices, ::testing::ElementsAreArray(StayAwake::hourChoices));
    services.keepAwake.setHours(4);
    EXPECT_EQ(StayAwake::hours(), 4);
    ASSERT_TRUE(services.dictationRecording);
    EXPECT_FALSE(services.dictationRecording());
    // The same callback must follow the flag both ways, and the flag is lowered again before the
    // test ends.
    setDictationRecording(true);
    EXPECT_TRUE(services.dictationRecording());
    setDictationRecording(false);
}

} // namespace
} // namespace marlet
