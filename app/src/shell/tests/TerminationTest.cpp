#include "account/AccountExchange.hpp"
#include "account/MarletSupabaseAccount.hpp"
#include "account/MarletSupabaseKeychainStore.hpp"
#include "design/MarletDialog.hpp"
#include "diagnostics/Health.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppQuit.hpp"
#include "shell/tests/ShellTest.hpp"
#include "stayawake/StayAwake.hpp"
#include "tests/support/FinishedFirstRun.hpp"

#include <future>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class TerminationTest : public testing::ShellTest {
protected:
    std::shared_ptr<std::vector<std::string>> steps = std::make_shared<std::vector<std::string>>();

    // The cleanup is set before a test launches anything, so a quit runs the recording steps. The
    // list is held by shared pointer and lives as long as the fixture or a cleanup that keeps it.
    TerminationTest() { AppDelegate::shared().setSharedCleanup(recordingCleanup(steps)); }

    // The program's name goes in front, as in a real argument list: a launch with
    // --stay-awake-status hands over Marlet, then --stay-awake-status. The first run and the
    // arguments are settled before finishLaunching, and the work it queued is run before the test
    // looks.
    void launch(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "Marlet");
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments(arguments);
        AppDelegate::shared().finishLaunching();
        clock.runUntilIdle();
    }
};

TEST_F(TerminationTest, TheRuntimeOwnerCleansUpInItsFixedOrder) {
    launch();
    AppDelegate::shared().terminate();
    // ElementsAre compares order as well as content, so a step that moves, repeats or drops out
    // fails here, and so does a new step not added to this list.
    EXPECT_THAT(*steps, ElementsAre("clipboard lease", "audio ducking", "worker", "peer guard", "input tap",
                                    "recorder", "held recordings", "voice splitter", "monthly stats",
                                    "layout stats", "keep-awake", "quick actions", "screen reply",
                                    "result window", "whisper server", "corrector", "clean shutdown"));
    EXPECT_EQ(logCount("clipboard: temporary lease restored synchronously before exit"), 1);
    // A second quit adds no step: the list stays at the 17 names above instead of growing to 34.
    AppDelegate::shared().terminate();
    EXPECT_EQ(steps->size(), 17u);
}

// The person ticks the quit question's don't-ask-again box and quits (a large list changed a moment
// before, as a last word added): both are in the settings file once the quit returns, with no time
// passed, and so is what the cleanup changes on its way; the next launch does not ask.
TEST_F(TerminationTest, EveryChangeMadeBeforeTheQuitIsInTheSettingsFile) {
    launch();
    auto cleanup = recordingCleanup(steps);
    // This step now writes a setting from inside the cleanup, so its key can be in the file only
    // if the settings are written out after the step has run.
    cleanup.noteStayAwake = [] { (void)platform::Defaults::standard().set("cleanup.lastStep", true); };
    AppDelegate::shared().setSharedCleanup(cleanup);
    auto& defaults = platform::Defaults::standard();
    const platform::Defaults::Array words(20000, platform::Defaults::Value("a word of the person's"));
    ASSERT_TRUE(defaults.set("layout.exceptions.words", words));
    ASSERT_TRUE(defaults.set(AppQuit::suppressionKey, true));
    AppDelegate::shared().terminate();

    // The file itself is parsed, since a live settings object could answer from memory what had
    // not reached the disk. The clock has not moved since the changes, so a save put off until
    // later would show here.
    const auto file = platform::DefaultsStore::current().folder() / (defaults.domain() + ".json");
    auto stored = platform::parseJson(read(file));
    ASSERT_TRUE(stored && stored->is_object());
    EXPECT_EQ((*stored)[std::string(AppQuit::suppressionKey)], true);
    EXPECT_EQ((*stored)["layout.exceptions.words"].size(), words.size());
    EXPECT_EQ((*stored)["cleanup.lastStep"], true);
    // A new store takes the place of the one that took the changes, so the answer has to come from
    // the file.
    platform.install(std::make_shared<platform::DefaultsStore>()); // the next launch's
    EXPECT_EQ(platform::Defaults::suite(defaults.domain())->boolValue(AppQuit::suppressionKey), true);
}

// The person signs out and quits at once, while the account's queue is still busy with what came
// before: the session is gone from the Keychain's file, as the next launch reads it, once the quit
// returns.
TEST_F(TerminationTest, ASignOutAskedJustBeforeTheQuitIsDoneWhenItReturns) {
    launch();
    const platform::SecretStore::Query item{MarletSupabaseKeychainStore().service(),
                                            std::string(MarletSupabaseKeychainStore::account)};
    // Each call opens a new SecretStore on the shared store's file, so the answer is what another
    // process would read, not what the running store remembers.
    const auto inTheFile = [&] {
        return platform::SecretStore(platform::SecretStore::shared().file()).attributes(item).has_value();
    };
    // Saved before the account is made, because the account takes up the session it finds there;
    // the isSignedIn check below confirms it did.
    ASSERT_TRUE(MarletSupabaseKeychainStore().save(
        *StoredSession{"access-token-1", "refresh-token-1", (clock.now() + 3600).sinceReference,
                       "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"}
             .encoded()));
    // Its logout request stays on this machine; whatever answers it, the answer is not examined.
    auto account = std::make_shared<MarletSupabaseAccount>(
        MarletSupabaseConfiguration{"https://127.0.0.1:9",
                                    std::string(MarletSupabaseConfiguration::publishableKeyPrefix) +
                                        "0123456789"},
        MarletSupabaseAccount::liveServices());
    ASSERT_TRUE(account->isSignedIn());
    // The promise holds up the account's queue: the block put on it waits for the future, and the
    // sign-out asked next stands behind it. The future is shared so that the block's closure can
    // be copied.
    std::promise<void> cleanedUp;
    AccountExchange::networkQueue().async([busy = cleanedUp.get_future().share()] { busy.wait(); });
    account->signOut([](const MarletSupabaseAccount::Outcome&) {});
    bool keptUntilTheQuit = false;
    auto cleanup = recordingCleanup(steps);
    // The step looks at the file first and frees the queue after that, so the look falls while the
    // sign-out is still held back. A quit that waited for the queue before this step would never
    // end. A promise takes its value once, so the step must not run twice.
    cleanup.noteStayAwake = [&] {
        keptUntilTheQuit = inTheFile();
        cleanedUp.set_value();
    };
    AppDelegate::shared().setSharedCleanup(cleanup);
    AppDelegate::shared().terminate();
    EXPECT_TRUE(keptUntilTheQuit) << "the sign-out waited behind the queue's work";
    EXPECT_FALSE(inTheFile());
}

// After the quit no pulse asks for the process table: in a run whose process lives on, a pulse would
// start `ps` and give up on it when the clock passes its wait.
TEST_F(TerminationTest, TheHealthPulseStopsAtTheQuit) {
    auto pulses = [] {
        const std::string log = read(Health::logPath());
        std::size_t count = 0;
        for (std::size_t at = log.find(" up="); at != std::string::npos; at = log.find(" up=", at + 1)) {
            ++count;
        }
        return count;
    };
    launch();
    const std::size_t atLaunch = pulses();
    // Without at least one pulse here the equality at the end would prove nothing, as 0 equals 0.
    ASSERT_GE(atLaunch, 1u) << "the launch's first pulse";
    AppDelegate::shared().terminate();
    // Three whole periods pass, so a timer still alive would have added to the count by the time
    // it is taken again.
    clock.advance(3 * Health::defaultPulseSeconds);
    clock.runUntilIdle();
    EXPECT_EQ(pulses(), atLaunch);
    EXPECT_THAT(logLinesStarting("health: "), ::testing::IsEmpty());
}

TEST_F(TerminationTest, AServiceModeProcessOwnsNothingAndCleansNothing) {
    launch({"--stay-awake-status"});
    // The test itself never calls terminate: a service mode has ended by the time the launch
    // returns.
    EXPECT_TRUE(AppDelegate::shared().hasTerminated());
    EXPECT_TRUE(steps->empty());
    EXPECT_EQ(logCount("non-owner process: skipping shared termination cleanup"), 1);
}

TEST_F(TerminationTest, AReopenBringsBackTheOnboardingOrAVisibleSettingsWindowAndNothingElse) {
    struct Case {
        bool onboardingActive;
        bool settingsVisible;
        bool settingsBroughtForward;
    };
    // With both there, the onboarding wins and Settings stays where it is. Settings comes forward
    // when it is visible and no onboarding is active; with neither, nothing does.
    for (const Case& c : std::vector<Case>{{true, true, false}, {false, true, true}, {false, false, false}}) {
        int reopened = 0;
        bool brought = false;
        bool answer = AppDelegate::shared().handleReopen(
            AppDelegate::ReopenWindows{.reopenOnboarding = [&] { return ++reopened, c.onboardingActive; },
                                       .settingsVisible = [&] { return c.settingsVisible; },
                                       .bringSettingsToFront = [&] { brought = true; }});
        EXPECT_FALSE(answer);
        EXPECT_EQ(reopened, 1);
        EXPECT_EQ(brought, c.settingsBroughtForward);
    }
}

// A block whose daemon is gone: the launch asks 1.2 s later, and closing the question releases it.
TEST_F(TerminationTest, ALeftOverSleepBlockIsAskedAbout1Point2SecondsAfterTheLaunch) {
    (void)platform::Defaults::standard().set(StayAwake::assumeSupportedKey, true);
    // Sleep is off and a token is on disk before the launch, since the launch is what must find
    // them.
    desktop.power().setRootDomainFlag(platform::Power::sleepDisabled, true);
    ASSERT_TRUE(StayAwake::writeToken(20, 0));
    launch();
    EXPECT_EQ(
        logCount(
            "stay-awake: ⚠ SLEEP BLOCK WITHOUT WATCHDOG - the machine will not sleep by itself on term or "
            "battery"),
        1);
    const auto dialogsBefore = MarletDialog::presentationCount();
    // 1.1 s falls just short of the delay, so no question may be up yet; the further 0.1 s reaches
    // 1.2 s and brings exactly one.
    clock.advance(1.1);
    EXPECT_EQ(MarletDialog::presentationCount(), dialogsBefore);
    // Set before the clock moves, because the dialog runs modally inside that advance and needs
    // its answer waiting.
    desktop.application().whenNextModalRuns([] {}); // the person closes the question: its cancel, release
    clock.advance(0.1);
    EXPECT_EQ(MarletDialog::presentationCount(), dialogsBefore + 1);
    EXPECT_THAT(desktop.launchServices().privilegedScripts(),
                ElementsAre("/usr/bin/pmset -a disablesleep 0"));
    EXPECT_FALSE(StayAwake::tokenExists());
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
}

TEST_F(TerminationTest, KeepingTheLeftOverBlockArmsAgain) {
    (void)platform::Defaults::standard().set(StayAwake::assumeSupportedKey, true);
    std::filesystem::create_directories(home() / "system/Library/LaunchDaemons");
    // The plist is empty and lies under a system root of the test's own, which the variable set
    // next names.
    write(home() / "system/Library/LaunchDaemons/com.marlet.stay-awake.plist", "");
    platform::Environment::current().set("MARLET_SYSTEM_ROOT", (home() / "system").string());
    desktop.power().setRootDomainFlag(platform::Power::sleepDisabled, true);
    // The question goes to this callback instead of a modal dialog. Cancel means release, so
    // merely closing it would not keep the block.
    AppDelegate::shared().askAboutLeftoverStayAwake([](const MarletDialogSpecification& dialog) {
        EXPECT_EQ(dialog.defaultAction, "keep");
        EXPECT_EQ(dialog.cancelAction, "release");
        return MarletDialogResult{.action = "keep", .text = {}, .choice = 0, .suppressed = false};
    });
    clock.runUntilIdle();
    EXPECT_TRUE(StayAwake::lidClosedEnabled());
    EXPECT_TRUE(StayAwake::tokenExists());
    EXPECT_EQ(logCount("stay-awake: sleep block IS ON; lid causes sleep: no lid"), 1);
    EXPECT_TRUE(desktop.launchServices().privilegedScripts().empty());
}

} // namespace
} // namespace marlet
