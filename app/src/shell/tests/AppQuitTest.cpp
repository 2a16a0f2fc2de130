/*
 * Checks when a request to end the app goes through at once and when the person is asked first.
 * The fixture's effects read the test's own reason and busy values, count the questions and keep
 * the dialog's two handlers, so a test plays the person by calling them. A confirmed answer runs
 * terminate, which sends the request through shouldTerminate a second time. The choice not to be
 * asked again is read back from the standard defaults.
 */
#include "shell/AppQuit.hpp"

#include "common/Autostart.hpp"
#include "platform/foundation/Defaults.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FinishedFirstRun.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using Path = AppQuit::Path;

// A terminate request with the question's presentation and the quit recorded.
class AppQuitTest : public testing::ShellTest {
protected:
    // Read through the effects at each call, like busy, so a test can change either between two
    // requests.
    std::optional<std::uint32_t> reason;
    bool busy = false;
    int shownQuestions = 0;
    // Counts only the requests from terminate that shouldTerminate let through; one that asked
    // again would leave it unchanged.
    int terminations = 0;
    // Both handlers are set when a question is presented, so a test calls them only after a
    // request that asked. The next question replaces them.
    MarletDialog::SuppressionHandler tick;
    MarletDialog::AnswerHandler answer;

    AppQuit::Effects effects() {
        // The set captures the fixture and holds no state, so a new one for each request, even the
        // nested one in terminate, sees the same counts and handlers.
        return AppQuit::Effects{
            .currentQuitReason = [this] { return reason; },
            .isBusy = [this] { return busy; },
            .autostartEnabled = [] { return false; },
            .closeQuickPanel = [] {},
            .present =
                [this](const MarletDialogSpecification&, MarletDialog::SuppressionHandler onTick,
                       MarletDialog::AnswerHandler onAnswer) {
                    ++shownQuestions;
                    tick = std::move(onTick);
                    answer = std::move(onAnswer);
                },
            .terminate = [this] { terminations += AppQuit::shouldTerminate(effects()) ? 1 : 0; },
        };
    }
    static bool suppressed() {
        // A key that was never stored counts as not suppressed.
        return platform::Defaults::standard().boolValue(AppQuit::suppressionKey).value_or(false);
    }
};

TEST_F(AppQuitTest, ServiceExitThenSystemReasonThenSuppressionDecide) {
    const auto logout = platform::fourCharCode("logo");
    const auto other = platform::fourCharCode("quit");
    struct Case {
        bool service;
        std::optional<std::uint32_t> reason;
        bool suppressed;
        bool busy;
        Path path;
    };
    // The service exit and the logout reason win even while the app is busy. Suppression wins only
    // when it is not: the fifth row is suppressed and busy, and still asks. The reason "quit" is
    // none of the system's shutdown reasons, so the fourth row falls through to suppression.
    for (const Case& c : std::vector<Case>{
             {true, std::nullopt, false, true, Path::silentService},
             {false, logout, false, true, Path::systemShutdown},
             {false, platform::fourCharCode("rsdn"), false, false, Path::systemShutdown},
             {false, other, true, false, Path::suppressed},
             {false, std::nullopt, true, true, Path::ask},
             {false, std::nullopt, false, false, Path::ask},
         }) {
        EXPECT_EQ(AppQuit::path(c.service, c.reason, c.suppressed, c.busy), c.path);
    }
}

TEST_F(AppQuitTest, AnOrdinaryQuitAsksAndAConfirmedAnswerTerminatesWithoutASecondQuestion) {
    EXPECT_FALSE(AppQuit::shouldTerminate(effects()));
    EXPECT_EQ(shownQuestions, 1);
    // The answer calls terminate, which asks shouldTerminate again; that request must pass on the
    // confirmation alone, so both counts stand at 1.
    answer("quit");
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(shownQuestions, 1);
    EXPECT_FALSE(suppressed());
    EXPECT_THAT(logLinesStarting("quit: "),
                ElementsAre("quit: requesting confirmation", "quit: confirmed by the person"));
}

TEST_F(AppQuitTest, ATickedBoxIsStoredOnlyWithAConfirmedQuitAndNeverSilencesABusyApp) {
    EXPECT_FALSE(AppQuit::shouldTerminate(effects()));
    // The tick by itself stores nothing: the cancel that follows drops it, and the second question
    // has to be ticked anew.
    tick(true);
    answer("cancel");
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(suppressed());

    EXPECT_FALSE(AppQuit::shouldTerminate(effects()));
    tick(true);
    answer("quit");
    EXPECT_TRUE(suppressed());
    EXPECT_TRUE(AppQuit::shouldTerminate(effects()));
    busy = true;
    EXPECT_FALSE(AppQuit::shouldTerminate(effects()));
    // The cancelled, the confirmed and the busy request each asked once; the suppressed one
    // between the last two did not.
    EXPECT_EQ(shownQuestions, 3);
    EXPECT_EQ(logCount("quit: cancelled by the person"), 1);
    EXPECT_EQ(logCount("quit: confirmation explicitly suppressed"), 1);
}

TEST_F(AppQuitTest, LogoutNeverAsksAndAServiceExitPassesEveryLaterRequest) {
    busy = true;
    reason = platform::fourCharCode("shut");
    EXPECT_TRUE(AppQuit::shouldTerminate(effects()));
    // With the reason gone and busy still true, only the service exit mark can let the next
    // requests pass. Two in a row show that the first does not use it up.
    reason.reset();
    AppQuit::markServiceExit("updater relaunch");
    EXPECT_TRUE(AppQuit::shouldTerminate(effects()));
    EXPECT_TRUE(AppQuit::shouldTerminate(effects()));
    EXPECT_EQ(shownQuestions, 0);
    EXPECT_EQ(logCount("service exit: updater relaunch"), 1);
    EXPECT_FALSE(AppDelegate::shared().hasTerminated());
}

// The system's quit event reaches the delegate with its reason current.
TEST_F(AppQuitTest, TheSystemsRestartEventTerminatesTheLaunchedAppWithItsCleanup) {
    auto steps = std::make_shared<std::vector<std::string>>();
    AppDelegate::shared().setSharedCleanup(recordingCleanup(steps));
    marlet::testing::finishFirstRun();
    AppDelegate::shared().setArguments({"Marlet"});
    AppDelegate::shared().finishLaunching();
    // Lets the work the launch queued finish, so that the quit event meets a launched app.
    clock.runUntilIdle();
    desktop.application().receiveQuitEvent(platform::fourCharCode("rest"));
    clock.runUntilIdle();
    EXPECT_TRUE(AppDelegate::shared().hasTerminated());
    EXPECT_EQ(logCount("quit: reason from the system (logout/restart/shutdown) — not asking"), 1);
    EXPECT_EQ(steps->size(), 17u);
}

TEST_F(AppQuitTest, TheQuestionNamesTheAppAndMentionsLaunchAtLoginOnlyWhenItIsOn) {
    // The display name is there but empty, so the title below has to take its name from
    // CFBundleName.
    bundle.setInfo(
        {{"CFBundleIdentifier", "com.marlet"}, {"CFBundleDisplayName", ""}, {"CFBundleName", "Marlet"}});
    auto off = AppQuit::confirmationDialog(false);
    EXPECT_EQ(off.title.resolved(), "Выйти из Marlet?");
    EXPECT_THAT(resolved(off.paragraphs), ElementsAre("Пока я закрыта, диктовка и команды не работают."));
    EXPECT_EQ(off.defaultAction, "quit");
    EXPECT_EQ(off.cancelAction, "cancel");
    ASSERT_TRUE(off.suppressionTitle);
    EXPECT_EQ(off.suppressionTitle->resolved(), "Больше не спрашивать");
    EXPECT_THAT(
        resolved(AppQuit::confirmationDialog(true).paragraphs),
        ElementsAre("Пока я закрыта, диктовка и команды не работают. При входе в macOS я запущусь сама."));
}

} // namespace
} // namespace marlet
