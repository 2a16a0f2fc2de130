/*
 * Runs sign-in sessions against desktop.webAuthentication() and checks what each one delivers to
 * its completion, which the fixture appends to a shared results vector. Two tests serve HTTP
 * replies from a loopback server and wait with runMainUntil until a result or a waiting browser
 * appears. The others fix the outcome by script, by cancelling or by withholding the anchor, then
 * drain the clock before they look at results. Because sessions in one test share that vector, it
 * has to be cleared before a later session's completions are counted.
 */
#include "platform/desktop/WebAuthenticationSession.hpp"

#include "tests/support/DesktopTest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

using Behaviour = WebAuthenticationBrowser::Behaviour;
using Result = WebAuthenticationSession::Result;

class WebAuthenticationSessionTest : public testing::DesktopTest {
protected:
    // Created but not shown; a test that needs a visible anchor orders it front itself.
    std::shared_ptr<Window> anchor = desktop.windows().create({.title = "Settings"});
    std::vector<Result> results;

    // The completion captures the fixture, so results arrive in the order the sessions finish,
    // whichever session they belong to.
    std::shared_ptr<WebAuthenticationSession> session() {
        return std::make_shared<WebAuthenticationSession>(
            [this](Result result) { results.push_back(result); });
    }
    // The anchor goes in as a function, not as a window, which lets another test supply one that
    // returns null.
    bool start(const std::shared_ptr<WebAuthenticationSession>& session, const std::string& url,
               bool ephemeral = false) {
        return session->start(
            url, "marlet", [this] { return anchor; }, ephemeral);
    }
    // The anchor's first child window, or null while it has none, so callers check it before use.
    std::shared_ptr<Window> sheet() const {
        auto children = anchor->childWindows();
        return children.empty() ? nullptr : children.front();
    }
};

TEST_F(WebAuthenticationSessionTest, SigningInFollowsTheRedirectsToTheCallbackSchemeInASheetOnTheAnchor) {
    testing::LoopbackServer server;
    // The Location is relative, so the second request arrives only if it is resolved against the
    // server's own URL.
    server.reply("GET", "/authorize", {302, "", "text/plain", {{"Location", "/consent?step=2"}}});
    server.reply("GET", "/consent",
                 {303, "", "text/plain", {{"Location", "MARLET://auth/callback?code=abc"}}});
    anchor->orderFront();
    auto signIn = session();
    ASSERT_TRUE(start(signIn, server.url("/authorize?x=1"), true));
    // Nothing has run the main loop yet, so the start is recorded, with the anchor's number and
    // the ephemeral flag, by the time start() returns.
    EXPECT_EQ(desktop.webAuthentication().starts(),
              (std::vector<WebAuthenticationBrowser::Start>{
                  {server.url("/authorize?x=1"), "marlet", anchor->number(), true}}));
    auto shown = sheet();
    ASSERT_TRUE(shown) << "the sheet is a child of its anchor";
    EXPECT_TRUE(shown->isVisible());

    ASSERT_TRUE(testing::runMainUntil([&] { return !results.empty(); }));
    // The session asked for "marlet" and the redirect says "MARLET": the scheme is matched without
    // regard to case, and the URL is delivered with its spelling unchanged.
    EXPECT_EQ(results, std::vector<Result>{"MARLET://auth/callback?code=abc"});
    EXPECT_FALSE(shown->isVisible()) << "closed with the session";
    // Two requests for two HTTP pages; the callback URL ends the session instead of being loaded.
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].path, "/consent");
    // Completion does not make the session usable again: a second start() on the same object
    // returns false.
    EXPECT_FALSE(start(signIn, server.url("/authorize"))) << "a session starts once";
}

TEST_F(WebAuthenticationSessionTest, APageThatLeadsNowhereWaitsForTheTest) {
    testing::LoopbackServer server;
    server.reply("GET", "/authorize", {400, "<html>no</html>", "text/html"});
    server.reply("GET", "/loop", {302, "", "text/plain", {{"Location", "/loop"}}});
    auto looping = session();
    ASSERT_TRUE(start(looping, server.url("/loop")));
    ASSERT_TRUE(testing::runMainUntil([&] { return desktop.webAuthentication().waiting() == 1; }));
    // The count includes the first load, so the page is fetched once and then followed 19 times
    // before the browser settles into waiting.
    EXPECT_EQ(server.requests().size(), 20u) << "a loop of redirects stops after 20 loads";
    ASSERT_TRUE(desktop.webAuthentication().close());

    auto signIn = session();
    ASSERT_TRUE(start(signIn, server.url("/authorize")));
    ASSERT_TRUE(testing::runMainUntil([&] { return desktop.webAuthentication().waiting() == 1; }));
    // Closing the looping session also completes into results. Draining the queue and then
    // clearing leaves room for this session's result alone, so the size of 1 below counts only
    // that.
    clock.runUntilIdle();
    results.clear();
    EXPECT_TRUE(desktop.webAuthentication().close());
    clock.runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error().code, WebAuthenticationSession::Error::Code::canceledLogin);
    EXPECT_FALSE(desktop.webAuthentication().close()) << "none waits any more";
}

TEST_F(WebAuthenticationSessionTest, TheScriptedPersonClosesReturnsWaitsOrTheBrowserDoesNotStart) {
    using Code = WebAuthenticationSession::Error::Code;
    auto& browser = desktop.webAuthentication();
    // One scripted outcome: whether start() succeeds, how many completions follow, and the URL
    // delivered if there is one.
    struct Case {
        Behaviour behaviour;
        bool started;
        int completions;
        std::optional<std::string> reached; // else closed
    };
    const Case cases[] = {
        {Behaviour::close, true, 1, std::nullopt},
        {Behaviour::returnURL, true, 1, "marlet://auth/callback?error=denied"},
        {Behaviour::failToStart, false, 0, std::nullopt},
        {Behaviour::wait, true, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        results.clear();
        browser.script(c.behaviour, "marlet://auth/callback?error=denied");
        // The session is a temporary, so the test holds no reference once start() returns. The
        // waiting one can still be reached after the loop, so a started session lives on without
        // its caller.
        EXPECT_EQ(start(session(), "https://auth.test/authorize"), c.started);
        clock.runUntilIdle();
        ASSERT_EQ(results.size(), std::size_t(c.completions)) << static_cast<int>(c.behaviour);
        if (c.completions && c.reached) {
            EXPECT_EQ(results[0], Result(*c.reached));
        } else if (c.completions) {
            ASSERT_FALSE(results[0]);
            EXPECT_EQ(results[0].error().code, Code::canceledLogin);
        }
    }
    EXPECT_EQ(browser.starts().size(), std::size(cases)) << "every start is recorded";
    // This is the session of the wait case; the other three have ended or never started.
    ASSERT_EQ(browser.waiting(), 1u);
    EXPECT_TRUE(browser.reach("marlet://auth/callback?code=1"));
    clock.runUntilIdle();
    EXPECT_EQ(results, std::vector<Result>{"marlet://auth/callback?code=1"});

    results.clear();
    auto waiting = session();
    ASSERT_TRUE(start(waiting, "https://auth.test/authorize"));
    waiting->cancel();
    // The second cancel() must add nothing: the completion runs once per session.
    waiting->cancel();
    clock.runUntilIdle();
    ASSERT_EQ(results.size(), 1u) << "one completion";
    EXPECT_EQ(results[0].error().code, Code::canceledLogin);
    EXPECT_EQ(browser.waiting(), 0u);
    EXPECT_FALSE(browser.reach("marlet://auth/callback?code=2")) << "a cancelled session is not reached";
}

TEST_F(WebAuthenticationSessionTest, WithoutAnAnchorTheSessionEndsAsInvalidPresentation) {
    auto signIn = session();
    // A missing anchor does not make start() fail. It returns true, and the error comes through
    // the completion like any other ending.
    ASSERT_TRUE(signIn->start(
        "https://auth.test/authorize", "marlet", [] { return nullptr; }, false));
    clock.runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error().code, WebAuthenticationSession::Error::Code::presentationContextInvalid);
    // The start is still recorded, with 0 in place of a window number.
    EXPECT_EQ(desktop.webAuthentication().starts().at(0).anchorWindow, 0);
}

} // namespace
} // namespace marlet::platform
