#include "ai/CodexRouteProbe.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Process.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using State = CodexLoginState;
using Json = platform::Json;

const Json signedOut = {{"stderr", "Not logged in\n"}, {"exit", 1}};
const Json chatGPT = {{"stdout", "Logged in using ChatGPT\n"}};
const Json apiKey = {{"stdout", "Logged in using an API key\n"}};
const Json hangs = {{"hang", true}};

// The controller with the real Codex steps against the stand-in `codex`; each sign-in child is kept
// so a test sees whether it still runs.
class PrefsWindowCodexTest : public testing::PrefsWindowTest {
protected:
    // The base has already built a controller with a recorded status check, so this one replaces
    // it. The logout stays as services() gives it, which is the real one too.
    PrefsWindowCodexTest() {
        PrefsWindow::Services live = services();
        live.checkCodexStatus = CodexLogin::checkStatus;
        live.startCodexLogin = [this](std::function<void(bool)> ended) {
            auto child = CodexLogin::login(std::move(ended));
            children.push_back(child);
            return child;
        };
        controller = std::make_unique<PrefsWindow>(std::move(live));
    }
    State state() { return controller->state().codexLoginState.get(); }
    bool settlesOn(State expected) {
        return testing::runMainUntil([&] { return state() == expected; });
    }
    // The status child of `count` checks ran and answered.
    bool checked(std::size_t count) {
        // Both conditions are needed: the journal shows a start before its answer has reached the
        // controller. The count must match exactly, so one check too many fails the wait as well.
        return testing::runMainUntil(
            [&] { return starts("login", "status") == count && state() != State::checking; });
    }
    std::size_t starts(std::string_view command, std::string_view argument = {}) {
        std::size_t found = 0;
        for (const Json& start : codex.events("start")) {
            const Json& arguments = start["arguments"];
            // Without an argument the command must stand alone, so a run of `login status`, which
            // has two arguments, is not counted by starts("login").
            found += !arguments.empty() && arguments[0] == command &&
                     (argument.empty() ? arguments.size() == 1
                                       : arguments.size() == 2 && arguments[1] == argument);
        }
        return found;
    }
    // A login or logout left out of the call ends at once with exit 0, so a test names just the
    // steps it cares about.
    void script(const Json& status, const Json& login = {{"exit", 0}}, const Json& logout = {{"exit", 0}}) {
        codex.script({{"login", {{"status", status}, {"login", login}, {"logout", logout}}}});
    }
    // The personal route chosen while the stand-in hangs in its sign-in.
    void signingIn() {
        script(signedOut, hangs);
        controller->setCommandRoute(true);
        ASSERT_TRUE(settlesOn(State::signingIn));
        // The state can change before the child has written its start, so the journal is waited
        // for as well. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(testing::runMainUntil([&] { return starts("login") == 1; }));
    }
    bool ended(const std::shared_ptr<platform::Process>& child) {
        return testing::runMainUntil([&] { return !child->isRunning(); });
    }

    testing::CodexStandIn codex{home()};
    std::vector<std::shared_ptr<platform::Process>> children;
};

TEST_F(PrefsWindowCodexTest, MyChatGPTWhileSignedOutSignsInAndShowsTheAccountOnceTheSignInEnds) {
    script(signedOut);
    controller->setCommandRoute(true);
    EXPECT_EQ(controller->state().commandRoute.get(), ScreenCommandRoute::personalCodex);
    EXPECT_TRUE(ScreenCommandRouteStore::isPersonalCodex());
    // No loop turn has run since the route was chosen, so the state must turn to checking within
    // the call itself.
    EXPECT_EQ(state(), State::checking);
    ASSERT_TRUE(settlesOn(State::signingIn));
    // The script is swapped before the loop is pumped again, so the check that follows the sign-in
    // reads the ChatGPT account. The login step exits 0 in both scripts, so it does not matter
    // which of them the sign-in child reads.
    script(chatGPT);
    ASSERT_TRUE(settlesOn(State::signedInChatGPT));
    // One check came from choosing the route and one from the end of the sign-in.
    EXPECT_EQ(starts("login", "status"), 2u);
    EXPECT_EQ(starts("login"), 1u);
    EXPECT_EQ(CodexRouteProbe::cachedState(), State::signedInChatGPT);
}

TEST_F(PrefsWindowCodexTest, AnAPIKeySignInLeadsToTheChatGPTSignInAndAChatGPTOneIsOnlyShown) {
    script(apiKey, hangs);
    controller->setCommandRoute(true);
    ASSERT_TRUE(settlesOn(State::signingIn));
    ASSERT_TRUE(testing::runMainUntil([&] { return starts("login") == 1; }));
    controller->cancelCodexLogin();
    EXPECT_EQ(state(), State::signedOut);

    script(chatGPT);
    // The route is already the personal one; choosing it again still starts a check, the second of
    // this test.
    controller->setCommandRoute(true);
    ASSERT_TRUE(checked(2));
    EXPECT_EQ(state(), State::signedInChatGPT);
    EXPECT_EQ(starts("login"), 1u) << "no second sign-in";
}

TEST_F(PrefsWindowCodexTest, ACancelEndsTheSignInChildAndItsLateEndChangesNothing) {
    signingIn();
    ASSERT_EQ(children.size(), 1u);
    controller->cancelCodexLogin();
    EXPECT_EQ(state(), State::signedOut);
    ASSERT_TRUE(ended(children[0]));
    // Lets whatever the child's end has queued run, so the checks below would catch a late change
    // of state.
    clock.runUntilIdle();
    EXPECT_EQ(state(), State::signedOut);
    // A sign-in that ends by itself brings the count to 2; after a cancel it stays at 1.
    EXPECT_EQ(starts("login", "status"), 1u) << "the ended child starts no check";
}

TEST_F(PrefsWindowCodexTest, AReloadDuringTheSignInChecksNothingAndClosingTheWindowEndsIt) {
    controller->show(V4Page::commands);
    signingIn();
    controller->reloadState();
    EXPECT_EQ(state(), State::signingIn);
    clock.runUntilIdle();
    EXPECT_EQ(starts("login", "status"), 1u);

    window().performClose();
    EXPECT_EQ(state(), State::signedOut);
    EXPECT_TRUE(ended(children.at(0)));
}

TEST_F(PrefsWindowCodexTest, AnAnswerAfterTheRouteWasSwitchedAwayIsDropped) {
    // Without this the switch back to the cloud route would be refused and the check's answer
    // would still count.
    controller->state().managedServiceReady.set(true);
    script(hangs);
    controller->setCommandRoute(true);
    ASSERT_TRUE(testing::runMainUntil([&] { return starts("login", "status") == 1; }));
    controller->setCommandRoute(false);
    EXPECT_EQ(controller->state().commandRoute.get(), ScreenCommandRoute::currentCloud);
    EXPECT_FALSE(ScreenCommandRouteStore::isPersonalCodex());
    // The hanging check gives up after its limit and answers failed, for the app's route only.
    ASSERT_TRUE(testing::runMainUntil([&] {
        // Each poll moves the test's clock by half a second, so the check's limit is reached
        // without waiting it out in real time.
        clock.advance(0.5);
        return CodexRouteProbe::cachedState() == State::failed;
    }));
    clock.runUntilIdle();
    // The failed answer reached the probe's cache, while the controller keeps the state it had
    // when the route was left.
    EXPECT_EQ(state(), State::checking);
}

TEST_F(PrefsWindowCodexTest, TheCloudRouteIsRefusedWhileTheManagedServiceIsNotReady) {
    script(chatGPT);
    controller->setCommandRoute(true);
    ASSERT_TRUE(checked(1));
    controller->setCommandRoute(false);
    EXPECT_EQ(controller->state().commandRoute.get(), ScreenCommandRoute::personalCodex);
    EXPECT_TRUE(ScreenCommandRouteStore::isPersonalCodex());
    EXPECT_EQ(state(), State::signedInChatGPT);
}

TEST_F(PrefsWindowCodexTest, WithoutCodexTheCheckAndTheSignInAreUnavailable) {
    // The variable is removed after the controller was built, so the executable has to be looked
    // up when a check or a sign-in starts.
    platform::Environment::current().set("MARLET_CODEX_EXECUTABLE", std::nullopt);
    controller->setCommandRoute(true);
    EXPECT_EQ(state(), State::unavailable) << "at once";
    controller->startCodexLogin();
    EXPECT_EQ(state(), State::unavailable);
    // An empty journal shows that neither call started a child.
    EXPECT_TRUE(codex.journal().empty());
}

TEST_F(PrefsWindowCodexTest, SignOutChecksAgainAfterTheLogout) {
    script(chatGPT);
    controller->setCommandRoute(true);
    ASSERT_TRUE(checked(1));
    // Swapped before the sign-out, so that the check after the logout finds nobody signed in.
    script(signedOut);
    controller->signOutChatGPT();
    EXPECT_EQ(state(), State::checking);
    EXPECT_EQ(logCount("my ChatGPT: signed out (by the person in Settings)"), 1);
    ASSERT_TRUE(settlesOn(State::signedOut));
    EXPECT_EQ(starts("logout"), 1u);
    // The same signed-out answer starts a sign-in when it follows the choice of the route, but not
    // when it follows a logout.
    EXPECT_EQ(starts("login"), 0u) << "the check after the logout signs nothing in";
}

} // namespace
} // namespace marlet
