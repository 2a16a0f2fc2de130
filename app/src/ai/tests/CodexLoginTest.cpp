/*
 * Covers the Codex sign-in flows and the launch probe that caches their result and steers the
 * cloud route. Most flows run against a scripted child process: a test sets the script, starts the
 * flow, then waits with runMainUntil for the callback. Time limits pass only when a test advances
 * the clock, so the moments just before and at a limit can both be checked. The probe tests mostly
 * swap the child for a lambda, and the last one joins the real probe, the child and the clock.
 */
#include "ai/CodexLogin.hpp"

#include "ai/CodexRouteProbe.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "platform/foundation/Process.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
using State = CodexLoginState;

// "Not logged in" decides whatever the exit status, and letter case is ignored. It also contains
// "logged in", so a looser match would take it for a sign-in. The signed-in states need exit
// status 0, "logged in" and the method together: "Logged in" alone, "ChatGPT" alone, or the full
// sentence with status 1 all give failed.
TEST(CodexLoginClassifyTest, TheWordsAndTheExitStatusDecide) {
    struct Case {
        int status;
        const char* output;
        State state;
    };
    const Case cases[] = {
        {0, "Not logged in", State::signedOut},
        {1, "error: NOT LOGGED IN\n", State::signedOut},
        {0, "Logged in using ChatGPT", State::signedInChatGPT},
        {0, "logged in using CHATGPT (person@example.com)", State::signedInChatGPT},
        {1, "Logged in using ChatGPT", State::failed},
        {0, "Logged in using an API key - sk-...", State::signedInAPIKey},
        {2, "Logged in using an API key", State::failed},
        {0, "Logged in", State::failed},
        {0, "ChatGPT", State::failed},
        {0, "", State::failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodexLogin::classify(c.status, c.output), c.state) << c.status << " " << c.output;
    }
}

class CodexLoginTest : public testing::AppTest {
protected:
    // The state the status check answers, run until it does.
    std::optional<State> checkStatus(const Json& status) {
        // The script is set before the check starts the child that is to follow it.
        codex.script({{"login", {{"status", status}}}});
        std::optional<State> state;
        CodexLogin::checkStatus(3, [&](State answered) { state = answered; });
        // ASSERT_TRUE cannot be used in a function that returns a value. If the wait fails, the
        // empty state returned here also fails the caller's comparison.
        EXPECT_TRUE(testing::runMainUntil([&] { return state.has_value(); }));
        return state;
    }

    testing::CodexStandIn codex{home()};
};

// One case puts "Logged in " on stdout and "using an API key" on stderr, and only the two joined
// name a state. In the last case the bytes 0xff 0xfe, which are not valid UTF-8, make the check
// fail although the expected words follow.
TEST_F(CodexLoginTest, BothStreamsOfTheStatusChildAreReadTogether) {
    struct Case {
        Json status;
        State state;
    };
    const Case cases[] = {
        {{{"stdout", "Logged in using ChatGPT\n"}}, State::signedInChatGPT},
        {{{"stderr", "Logged in using ChatGPT\n"}}, State::signedInChatGPT},
        {{{"stdout", "Logged in "}, {"stderr", "using an API key"}}, State::signedInAPIKey},
        {{{"stderr", "Not logged in\n"}, {"exit", 1}}, State::signedOut},
        {{{"stdout", "Logged in using ChatGPT\n"}, {"exit", 3}}, State::failed},
        {{{"stdoutBytes", {0xff, 0xfe}}, {"stdout", " logged in chatgpt"}}, State::failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkStatus(c.status), c.state) << c.status.dump();
    }
    const auto starts = codex.events("start");
    // Stops the test before starts[0] is read from an empty list.
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0]["arguments"], (Json{"login", "status"}));
}

// With a limit of 3 seconds the child is told to stop at 3.0, and since it ignores that, it is
// killed at 3.5 after half a second of grace. The steps of the clock add up to 2.9, 3.0, 3.4 and
// 3.5.
TEST_F(CodexLoginTest, AStatusChildThatHangsAndIgnoresTheStopIsKilledAndTheCheckFails) {
    codex.script({{"ignoreTerm", true}, {"login", {{"status", {{"hang", true}}}}}});
    std::optional<State> state;
    CodexLogin::checkStatus(3, [&](State answered) { state = answered; });
    // The child has to be running before the clock moves, or the limit would not be tried on a
    // child that hangs.
    ASSERT_TRUE(testing::runMainUntil([&] { return !codex.events("start").empty(); }));
    clock.advance(2.9);
    EXPECT_FALSE(state);
    clock.advance(0.1);
    clock.advance(0.4);
    EXPECT_FALSE(state) << "the grace after the stop has not passed";
    clock.advance(0.1);
    // The end of the killed child has to be waited for, as it does not come from the clock.
    ASSERT_TRUE(testing::runMainUntil([&] { return state.has_value(); }));
    EXPECT_EQ(*state, State::failed);
}

// With no codex to start, each callback runs before its call returns, so nothing here waits on
// runMainUntil. Login also returns an empty child, which tells the caller that nothing was
// started.
TEST_F(CodexLoginTest, WithoutCodexEveryFlowAnswersAtOnce) {
    platform::Environment::current().set("MARLET_CODEX_EXECUTABLE", std::nullopt);
    std::optional<State> state;
    CodexLogin::checkStatus(3, [&](State answered) { state = answered; });
    EXPECT_EQ(state, State::unavailable) << "on the calling thread";
    std::optional<bool> signedIn;
    EXPECT_FALSE(CodexLogin::login([&](bool ok) { signedIn = ok; }));
    EXPECT_EQ(signedIn, false);
    bool loggedOut = false;
    CodexLogin::logout([&] { loggedOut = true; });
    EXPECT_TRUE(loggedOut);
}

// A sign-in succeeds only with exit status 0. A sign-out reports no result: its callback comes
// even when the child hangs, once 5 seconds have passed.
TEST_F(CodexLoginTest, SignInAnswersByTheExitStatusAndSignOutCompletesAnyway) {
    for (int exit : {0, 1}) {
        codex.script({{"login", {{"login", {{"exit", exit}}}}}});
        std::optional<bool> signedIn;
        auto child = CodexLogin::login([&](bool ok) { signedIn = ok; });
        ASSERT_TRUE(child);
        ASSERT_TRUE(testing::runMainUntil([&] { return signedIn.has_value(); }));
        EXPECT_EQ(*signedIn, exit == 0);
    }
    codex.script({{"login", {{"logout", {{"hang", true}}}}}});
    bool loggedOut = false;
    CodexLogin::logout([&] { loggedOut = true; });
    // The recorded starts add up over the whole test: two sign-ins and then this sign-out make
    // three, which is why the sign-out is found at index 2 below.
    ASSERT_TRUE(testing::runMainUntil([&] { return codex.events("start").size() == 3; }));
    clock.advance(4.9);
    EXPECT_FALSE(loggedOut);
    clock.advance(0.1);
    ASSERT_TRUE(testing::runMainUntil([&] { return loggedOut; }));
    EXPECT_EQ(codex.events("start")[2]["arguments"], (Json{"logout"}));
}

class CodexRouteProbeTest : public testing::AppTest {};

// The passing states checking and signingIn leave the cache as it was, even when it is empty. A
// failed check fills an empty cache but does not replace a known sign-in, so one bad check cannot
// undo it. Signed-out, unavailable and the signed-in states replace what was there.
TEST_F(CodexRouteProbeTest, DefinitiveStatesReplaceAndTransientOnesNeverHideThem) {
    const std::optional<State> none;
    struct Case {
        std::optional<State> old;
        State state;
        std::optional<State> merged;
    };
    const Case cases[] = {
        {none, State::checking, none},
        {none, State::signingIn, none},
        {none, State::failed, State::failed},
        {State::failed, State::checking, State::failed},
        {State::failed, State::signedOut, State::signedOut},
        {State::signedInChatGPT, State::failed, State::signedInChatGPT},
        {State::signedInChatGPT, State::signingIn, State::signedInChatGPT},
        {State::signedInChatGPT, State::signedInAPIKey, State::signedInAPIKey},
        {State::unavailable, State::signedInChatGPT, State::signedInChatGPT},
        {State::signedOut, State::unavailable, State::unavailable},
    };
    for (const auto& c : cases) {
        // An enum class has no stream output of its own, hence the casts. An empty old state is
        // printed with the number of checking.
        EXPECT_EQ(CodexRouteProbe::merge(c.old, c.state), c.merged)
            << static_cast<int>(c.old.value_or(State::checking)) << " " << static_cast<int>(c.state);
    }
}

TEST_F(CodexRouteProbeTest, AFailedLaunchProbeIsTriedOnceMoreAndTheRouteFollowsTheCache) {
    int probes = 0;
    // Keeps each retry with its delay instead of scheduling it, so the test chooses when it runs.
    std::vector<std::pair<std::function<void()>, double>> retries;
    const CodexRouteProbe::Probe failing = [&](std::function<void(State)> completion) {
        ++probes;
        completion(State::failed);
    };
    CodexRouteProbe::start(
        platform::Defaults::standard(), failing,
        [&](std::function<void()> work, double delay) { retries.emplace_back(std::move(work), delay); });
    // The first failure asks for exactly one retry, and the check also guards the access to
    // retries[0].
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_EQ(retries[0].second, 5);
    retries[0].first();
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(retries.size(), 1u) << "no third probe";
    EXPECT_EQ(CodexRouteProbe::cachedState(), State::failed);
    // Both probes have run by now, yet there are only two lines: the second failure changes
    // neither the state nor the route and logs nothing more.
    EXPECT_EQ(logLinesStarting("cloud route: "),
              (std::vector<std::string>{
                  "cloud route: current_cloud (never chose; the Codex sign-in check failed)",
                  "cloud route: the Codex sign-in check failed or timed out - one more try in 5 s",
              }));

    CodexRouteProbe::record(State::signedInChatGPT);
    // This failure is dropped by the merge rule, so the sign-in stays cached, the route stays
    // personal and its log line is not written again.
    CodexRouteProbe::record(State::failed);
    EXPECT_EQ(CodexRouteProbe::cachedState(), State::signedInChatGPT);
    EXPECT_TRUE(ScreenCommandRouteStore::isPersonalCodex());
    EXPECT_EQ(logLinesStarting("cloud route: ").back(),
              "cloud route: personal_codex (never chose; Codex is signed in with ChatGPT)");
    EXPECT_EQ(logCount("cloud route: personal_codex (never chose; Codex is signed in with ChatGPT)"), 1);

    CodexRouteProbe::reset();
    EXPECT_FALSE(CodexRouteProbe::cachedState());
}

// Any saved value counts as a choice, even one that names no route, such as "something else".
// Either lambda fails the test if it is called.
TEST_F(CodexRouteProbeTest, ASavedChoiceMeansNoProbe) {
    for (const char* saved : {"personal_codex", "something else"}) {
        (void)platform::Defaults::standard().set(ScreenCommandRouteStore::key, std::string(saved));
        CodexRouteProbe::start(
            platform::Defaults::standard(), [](auto) { ADD_FAILURE() << "probed"; },
            [](auto, double) { ADD_FAILURE() << "retried"; });
    }
}

TEST_F(CodexRouteProbeTest, TheLaunchProbeAsksCodexAndRetriesOnTheClock) {
    testing::CodexStandIn codex{home()};
    codex.script({{"login", {{"status", {{"stdout", "garbled"}}}}}});
    CodexRouteProbe::start(platform::Defaults::standard(), CodexRouteProbe::defaultProbe,
                           CodexRouteProbe::defaultRetry);
    ASSERT_TRUE(testing::runMainUntil([&] { return CodexRouteProbe::cachedState() == State::failed; }));
    // The new answer must be in place before the clock reaches 5 seconds, when the retry starts
    // the second child. At 4.9 there is still one start.
    codex.script({{"login", {{"status", {{"stdout", "Logged in using ChatGPT"}}}}}});
    clock.advance(4.9);
    EXPECT_EQ(codex.events("start").size(), 1u);
    clock.advance(0.1);
    ASSERT_TRUE(
        testing::runMainUntil([&] { return CodexRouteProbe::cachedState() == State::signedInChatGPT; }));
    EXPECT_EQ(codex.events("start").size(), 2u);
    EXPECT_TRUE(ScreenCommandRouteStore::isPersonalCodex());
}

} // namespace
} // namespace marlet
