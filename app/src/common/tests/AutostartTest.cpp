/*
 * Checks launch at login against the fixture's launch services, defaults and log. It covers the
 * default at first launch, the switch, the older launch agent with its migration, and the local
 * build, which has no such feature. The tests prepare the state through services(), defaults() or
 * writeLegacyAgent(), call Autostart, then read back the status, the launchctl runs or the lines
 * written.
 */
#include "common/Autostart.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/TestFiles.hpp"

#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Status = platform::LaunchServices::LoginItemStatus;

class AutostartTest : public testing::InstalledAppTest {
protected:
    std::vector<std::string> printed;
    // Captures the fixture, so what a migration prints gathers in `printed` in order; a test that
    // migrates twice clears it in between.
    Autostart::Print print = [this](std::string_view line) { printed.emplace_back(line); };
    std::string legacy = Autostart::legacyAgentPath();
    // The launchctl domain of the user's graphical session, "gui/501" for the user id 501.
    std::string domain = "gui/" + std::to_string(::getuid());

    platform::LaunchServices& services() { return desktop.launchServices(); }
    static platform::Defaults& defaults() { return platform::Defaults::standard(); }
    // The argument goes into the file as raw XML, so a test can pass a value of another type or
    // even a broken tag.
    void writeLegacyAgent(std::string_view keepAlive = "<false/>") {
        testing::writeFile(legacy, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "  <key>Label</key><string>com.local.veltane</string>\n  <key>KeepAlive</key>" +
                          std::string(keepAlive) + "\n</dict>\n</plist>\n");
    }
};

TEST_F(AutostartTest, TheFirstLaunchOfANewPersonRegistersOnceAndLaterLaunchesLeaveItAlone) {
    Autostart::applyFirstLaunchDefault();
    EXPECT_EQ(services().loginItemStatus(), Status::enabled);
    EXPECT_TRUE(defaults().boolValue(Autostart::decidedKey));
    EXPECT_THAT(logLines(), ElementsAre("autostart: enabled by default on first launch (status 1)"));
    EXPECT_TRUE(Autostart::isEnabled());

    // Plays the person who turns it off after the first launch. The second call must not register
    // again, because the first one stored that the decision was made.
    ASSERT_TRUE(services().unregisterLoginItem());
    Autostart::applyFirstLaunchDefault();
    EXPECT_EQ(services().loginItemStatus(), Status::notRegistered);
    EXPECT_FALSE(Autostart::shouldEnableByDefault());
}

TEST_F(AutostartTest, AnEarlierDecisionOrAFinishedOnboardingKeepsTheDefaultOff) {
    struct Case {
        std::string key;
        bool value;
    };
    // Each key must be enough by itself, and a stored false counts as a decision just as well. The
    // decided key is removed on each turn, since the call below stores it and it would then hide
    // what the case's own key does.
    for (const Case& c :
         std::vector<Case>{{"marlet.autostart", false}, {"onboarding.firstRun.completed.v1", true}}) {
        (void)defaults().remove(Autostart::decidedKey);
        (void)defaults().set(c.key, c.value);
        EXPECT_FALSE(Autostart::shouldEnableByDefault()) << c.key;
        Autostart::applyFirstLaunchDefault();
        EXPECT_EQ(services().loginItemStatus(), Status::notRegistered) << c.key;
        EXPECT_TRUE(defaults().boolValue(Autostart::decidedKey)) << c.key;
        (void)defaults().remove(c.key);
    }
    // With both keys gone the default applies again, but registering fails. The decision is stored
    // all the same, so a failure is not retried at each launch.
    services().failNextLoginItemChange("Operation not permitted");
    (void)defaults().remove(Autostart::decidedKey);
    Autostart::applyFirstLaunchDefault();
    EXPECT_EQ(logLines().back(), "autostart: enabling by default failed: Operation not permitted");
    EXPECT_TRUE(defaults().boolValue(Autostart::decidedKey));
}

TEST_F(AutostartTest, TurningItOnMayWaitForTheApprovalInSystemSettings) {
    // Registering goes through here but is not yet in force: the settings page opens, and
    // isEnabled() stays false while the approval is pending.
    services().setLoginItemApprovalRequired(true);
    Autostart::setEnabled(true);
    EXPECT_EQ(logLines().back(), "autostart: waiting for permission in System Settings → Login Items");
    EXPECT_THAT(desktop.workspace().openedURLs(), ElementsAre(std::string(Autostart::loginItemsSettingsURL)));
    EXPECT_FALSE(Autostart::isEnabled());
    Autostart::setEnabled(false);
    EXPECT_EQ(logLines().back(), "autostart (SMAppService): off");
    // The switch is already off, yet turning it off again still reaches the service, so the staged
    // failure shows in the log.
    services().failNextLoginItemChange("Operation not permitted");
    Autostart::setEnabled(false);
    EXPECT_EQ(logLines().back(), "autostart (SMAppService) error: Operation not permitted");
}

TEST_F(AutostartTest, WithTheLegacyAgentTheStoredWishDecidesAndLaunchctlSwitchesIt) {
    writeLegacyAgent();
    // The service says not registered, so the true answer below can come only from the legacy
    // agent, which counts as on while no wish is stored.
    services().setLoginItemStatus(Status::notRegistered);
    EXPECT_TRUE(Autostart::legacyAgentExists());
    EXPECT_TRUE(Autostart::isEnabled());
    Autostart::setEnabled(false);
    EXPECT_FALSE(Autostart::isEnabled());
    EXPECT_THAT(services().launchctlRuns(),
                ElementsAre(ElementsAre("disable", domain + "/com.local.veltane")));
    EXPECT_EQ(logLines().back(), "autostart (legacy): off");
}

TEST_F(AutostartTest, TheMigrationSetsTheLegacyAgentAsideOrRestoresIt) {
    writeLegacyAgent();
    // A backup already stands where the agent will be moved. The successful migration further down
    // has to replace it, which the check of the file's contents proves.
    testing::writeFile(legacy + ".pre-smappservice", "old backup");
    services().failNextLoginItemChange("Operation not permitted");
    EXPECT_FALSE(Autostart::migrateLegacyAgent(print));
    EXPECT_THAT(printed,
                ElementsAre("SMAppService did not register (Operation not permitted) — legacy restored"));
    EXPECT_TRUE(std::filesystem::exists(legacy));
    // The order matters: the agent is unloaded before registration is tried, and loaded again from
    // its old path once that fails.
    EXPECT_THAT(services().launchctlRuns(), ElementsAre(ElementsAre("bootout", domain + "/com.local.veltane"),
                                                        ElementsAre("bootstrap", domain, legacy)));

    printed.clear();
    // A pending approval counts as success: the agent is set aside and the call returns true, with
    // a printed line for the step left to the person.
    services().setLoginItemApprovalRequired(true);
    EXPECT_TRUE(Autostart::migrateLegacyAgent(print));
    EXPECT_THAT(printed,
                ElementsAre("left to do: allow Marlet in System Settings → Login Items (window open)",
                            "done: autostart now via SMAppService; legacy set aside in " + legacy +
                                ".pre-smappservice"));
    EXPECT_FALSE(std::filesystem::exists(legacy));
    EXPECT_THAT(testing::readFile(legacy + ".pre-smappservice"), ::testing::HasSubstr("com.local.veltane"));
    EXPECT_EQ(logLines().back(), "autostart migrated: legacy → SMAppService");

    // The run before moved the file away, so there is nothing left to migrate and the answer is
    // false.
    printed.clear();
    EXPECT_FALSE(Autostart::migrateLegacyAgent(print));
    EXPECT_THAT(printed, ElementsAre("migration not needed: no legacy agent (" + legacy + ")"));
}

TEST_F(AutostartTest, KeepAliveIsReadOnlyWhenTheLegacyFileSaysABoolean) {
    EXPECT_FALSE(Autostart::legacyAgentKeepAlive());
    // Only a real boolean true counts. The word "true" in a string does not, and the cut tag
    // "<true/" breaks the XML, which must read as false too.
    for (auto [value, keepAlive] : std::vector<std::pair<std::string, bool>>{
             {"<true/>", true}, {"<false/>", false}, {"<string>true</string>", false}, {"<true/", false}}) {
        writeLegacyAgent(value);
        EXPECT_EQ(Autostart::legacyAgentKeepAlive(), keepAlive) << value;
    }
}

TEST_F(AutostartTest, TheLocalBuildHasNoLaunchAtLogin) {
    // This identifier alone marks the local build. The agent file and the enabled status are set
    // up so that the false answers below can come only from it.
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.local"}});
    writeLegacyAgent("<true/>");
    services().setLoginItemStatus(Status::enabled);
    EXPECT_FALSE(Autostart::isEnabled());
    EXPECT_FALSE(Autostart::legacyAgentExists());
    EXPECT_FALSE(Autostart::legacyAgentKeepAlive());
    Autostart::setEnabled(true);
    Autostart::applyFirstLaunchDefault();
    EXPECT_FALSE(Autostart::migrateLegacyAgent(print));
    EXPECT_THAT(printed, ElementsAre("autostart migration is unavailable in Marlet Local"));
    // Of the calls above, just one leaves a line in the log, and none stores a decision.
    EXPECT_THAT(logLines(), ElementsAre("autostart is unavailable in Marlet Local"));
    EXPECT_FALSE(defaults().object(Autostart::decidedKey));
}

} // namespace
} // namespace marlet
