/*
 * Checks which route a screen command takes, how that choice is stored and logged, and what each
 * route says when it cannot run. The first test feeds a stored name and a sign-in state straight
 * to the decision, without a store. The others go through the standard defaults and the process
 * settings that the code itself reads.
 */
#include "ai/ScreenCommandRoute.hpp"

#include "ai/AIProvider.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Store = platform::Defaults;
namespace Route = ScreenCommandRouteStore;

class ScreenCommandRouteTest : public testing::AppTest {};

TEST_F(ScreenCommandRouteTest, AStoredChoiceWinsElseTheSignInDecides) {
    const auto cloud = ScreenCommandRoute::currentCloud;
    const auto codex = ScreenCommandRoute::personalCodex;
    struct Case {
        std::optional<std::string> stored;
        std::optional<CodexLoginState> login;
        Route::Resolved expected;
    };
    // An exact stored name wins whatever the sign-in state. Anything else, such as
    // "Personal_Codex" with the wrong case or an empty string, counts as never chosen, and then a
    // ChatGPT sign-in alone leads to Codex. A missing state is treated like a check still running,
    // so the cloud is the answer until the check ends.
    const Case cases[] = {
        {"personal_codex", CodexLoginState::signedOut, {codex, "saved by the person"}},
        {"current_cloud", CodexLoginState::signedInChatGPT, {cloud, "saved by the person"}},
        {std::nullopt,
         CodexLoginState::signedInAPIKey,
         {cloud, "never chose; Codex is not signed in with ChatGPT"}},
        {std::nullopt,
         CodexLoginState::signedOut,
         {cloud, "never chose; Codex is not signed in with ChatGPT"}},
        {"Personal_Codex",
         CodexLoginState::signedInChatGPT,
         {codex, "never chose; Codex is signed in with ChatGPT"}},
        {"", CodexLoginState::unavailable, {cloud, "never chose; no Codex on this Mac"}},
        {std::nullopt, CodexLoginState::failed, {cloud, "never chose; the Codex sign-in check failed"}},
        {std::nullopt,
         CodexLoginState::checking,
         {cloud, "never chose; the Codex sign-in check has not finished"}},
        {std::nullopt,
         CodexLoginState::signingIn,
         {cloud, "never chose; the Codex sign-in check has not finished"}},
        {std::nullopt, std::nullopt, {cloud, "never chose; the Codex sign-in check has not finished"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Route::resolve(c.stored, c.login), c.expected) << c.stored.value_or("-");
    }
    // Fixes the number of routes first, since the loop below would pass on an empty list.
    ASSERT_EQ(Route::allRoutes().size(), 2u);
    for (auto route : Route::allRoutes()) {
        EXPECT_EQ(Route::route(Route::rawValue(route)), route);
    }
    EXPECT_FALSE(Route::route("PERSONAL_CODEX"));
}

TEST_F(ScreenCommandRouteTest, ReadingTwiceLogsOnceAndAChoiceIsStoredAndLogged) {
    auto& defaults = Store::standard();
    // No choice is stored and no sign-in check has finished, so the cloud is used. The second read
    // repeats the same decision and must not log again.
    EXPECT_FALSE(Route::isPersonalCodex(defaults));
    EXPECT_FALSE(Route::isPersonalCodex(defaults));
    Route::setPersonalCodex(true, defaults);
    EXPECT_EQ(defaults.string(Route::key), "personal_codex");
    EXPECT_TRUE(Route::isPersonalCodex(defaults));
    Route::setPersonalCodex(false, defaults);
    EXPECT_EQ(defaults.string(Route::key), "current_cloud");
    // Four reads and writes after the first read add two lines, because a line appears when the
    // route or its reason changes, not on each call.
    EXPECT_EQ(logLinesStarting("cloud route: "),
              (std::vector<std::string>{
                  "cloud route: current_cloud (never chose; the Codex sign-in check has not finished)",
                  "cloud route: personal_codex (saved by the person)",
                  "cloud route: current_cloud (saved by the person)",
              }));
}

TEST_F(ScreenCommandRouteTest, EachRouteExplainsWhyItCannotRun) {
    // Expects the fixture to offer neither a Codex executable nor a configured backend; each route
    // must then give the text of its own error.
    EXPECT_EQ(AIProvider::unavailableReason(ScreenCommandRoute::personalCodex),
              CodexBridgeError::executableNotFound().text());
    EXPECT_EQ(AIProvider::unavailableReason(ScreenCommandRoute::currentCloud),
              AIProviderError::backendNotConfigured().text());
}

TEST_F(ScreenCommandRouteTest, ThePersonsRouteIsReadyOnlyWithACodexToRun) {
    auto& environment = platform::Environment::current();
    // Pointing PATH into the test's home keeps a Codex installed on the machine from being found.
    // The executable named next is not created by this test, so the route must not be ready.
    environment.set("PATH", (home() / "bin").string());
    environment.set("MARLET_CODEX_EXECUTABLE", (home() / "bin" / "codex").string());
    EXPECT_FALSE(AIProvider::isReady(ScreenCommandRoute::personalCodex));
    environment.set("MARLET_CODEX_EXECUTABLE", CODEX_STANDIN_PATH);
    EXPECT_TRUE(AIProvider::isReady(ScreenCommandRoute::personalCodex));
}

} // namespace
} // namespace marlet
