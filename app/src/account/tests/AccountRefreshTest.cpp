#include "account/tests/AuthServiceTest.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/AdvanceClockUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// Written when a refresh gets no usable answer from the network; tests wait for it to know that
// the loss has been noticed.
const std::string unavailableLine = "account/session: Supabase refresh is temporarily unavailable";

class AccountRefreshTest : public testing::AuthServiceTest {
protected:
    // Signed in with tokens of the service lasting `lifetime`; later refreshes answer as `refreshes`.
    void signInFor(double lifetime, const Json& refreshes = Json::array()) {
        // The script must be in place before the sign-in, because the lifetime applies to the
        // tokens the sign-in itself returns.
        auth.script({{"lifetime", lifetime}, {"answers", {{"refresh", refreshes}}}});
        ASSERT_EQ(signIn(), Outcome());
    }
    // Needs at least one refresh in the journal, so call it after one has been waited for.
    Json lastRefresh() const { return auth.journalOf("refresh").back(); }
    static platform::Activity& activity() { return platform::Platform::current().activity(); }
    // The journal keeps a body as text, so it is parsed again to reach a single field.
    static std::string answered(const Json& line, const char* key) {
        return Json::parse(line["answer"]["body"].get<std::string>())[key];
    }
    static std::string sentRefreshToken(const Json& line) {
        return Json::parse(line["body"].get<std::string>())["refresh_token"];
    }
};

TEST_F(AccountRefreshTest, FiveMinutesBeforeTheExpiryOneRequestRotatesBothTokens) {
    // An empty object leaves the first answer to the service's normal behaviour, a success; the
    // unanswered ones after it serve the check at the end of the test.
    Json answers = unanswered();
    answers.insert(answers.begin(), Json::object());
    signInFor(3600, answers);
    const auto signedIn = storedItem();
    ASSERT_TRUE(signedIn);
    // 3600 seconds of lifetime less the 300 of lead time.
    clock.advance(3300);
    ASSERT_TRUE(waitForLog(rotatedLine));
    const auto refreshes = auth.journalOf("refresh");
    ASSERT_EQ(refreshes.size(), 1u);
    const auto& sent = refreshes[0];
    EXPECT_EQ(sent["target"], "/auth/v1/token?grant_type=refresh_token");
    // The whole body is compared, so a field sent besides the refresh token would fail here.
    EXPECT_EQ(Json::parse(sent["body"].get<std::string>()),
              (Json{{"refresh_token", signedIn->refreshToken}}));
    EXPECT_EQ(sent["headers"]["apikey"], publishableKey);
    EXPECT_EQ(sent["headers"]["Content-Type"], "application/json");
    // The refresh token in the body is the proof of the session; no access token goes along with
    // it.
    EXPECT_FALSE(sent["headers"].contains("Authorization"));
    const auto rotated = storedItem();
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->refreshToken, answered(sent, "refresh_token"));
    EXPECT_NE(rotated->refreshToken, signedIn->refreshToken);
    // The expiry counts from the moment of the refresh, and the clock has not moved since, so the
    // values match exactly.
    EXPECT_EQ(rotated->expiresAt, (clock.now() + 3600).sinceReference);
    EXPECT_EQ(tokenNow(), TokenResult(answered(sent, "access_token")));
    // A lifetime of 3600 plans the next one 3300 s on.
    expectUnansweredRefreshIn(3300);
}

TEST_F(AccountRefreshTest, AShortLifetimeRefreshesOneSecondOnAndAnUnansweredOneIsRetriedAMinuteAfterItsEnd) {
    // 200 seconds are less than the 300 of lead time, so the planned moment has already passed at
    // sign-in and the refresh goes out after the minimum of one second.
    signInFor(200, unanswered(2));
    expectUnansweredRefreshIn(1);
    expectUnansweredRefreshIn(60);
    EXPECT_TRUE(account()->isSignedIn());
    const auto refreshes = auth.journalOf("refresh");
    // Six requests for two refreshes: one that gets no answer is sent more than once before it is
    // given up, and with the same refresh token.
    ASSERT_EQ(refreshes.size(), 6u);
    for (const auto& refresh : refreshes) {
        EXPECT_EQ(sentRefreshToken(refresh), storedItem()->refreshToken) << "the session as it was";
    }
}

TEST_F(AccountRefreshTest, CallersWithAMinuteLeftShareOneRefreshAndLaterOnesGetTheTokenAtOnce) {
    const auto released = gate("refresh");
    // With exactly 60 seconds left a caller has to wait for the refresh; the second half of the
    // test shows that 61 are enough to be served at once.
    signInFor(60, Json::array({{{"lastPieceAfter", released.string()}}}));
    const auto signedIn = storedItem();
    testing::Answers<TokenResult> tokens;
    // Two calls before the answer comes: the second has to join the refresh the first one started,
    // not start its own.
    account()->withAccessToken(tokens.collector());
    account()->withAccessToken(tokens.collector());
    ASSERT_TRUE(waitForRequests("refresh", 1));
    EXPECT_EQ(tokens.count(), 0u) << "both wait for the refresh";
    release(released);
    ASSERT_TRUE(tokens.waitFor(2));
    const std::string fresh = answered(lastRefresh(), "access_token");
    EXPECT_EQ(tokens.all(), (std::vector<TokenResult>{fresh, fresh}));
    EXPECT_NE(fresh, signedIn->accessToken);
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u) << "one request";

    auth.script({{"lifetime", 61}});
    ASSERT_EQ(signIn(), Outcome());
    EXPECT_EQ(tokenNow(), TokenResult(storedItem()->accessToken)) << "61 s left: at once";
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u);
}

TEST_F(AccountRefreshTest, ARefreshInFlightLetsATokenWithTimeLeftGoAtOnce) {
    const auto released = gate("refresh");
    // The plan is due after 400 - 300 = 100 seconds, while the token itself is still good for five
    // minutes.
    signInFor(400, Json::array({{{"lastPieceAfter", released.string()}}}));
    const auto signedIn = storedItem();
    clock.advance(100); // the planned refresh goes out with 300 s left
    ASSERT_TRUE(waitForRequests("refresh", 1));
    // Asked while the gate is still closed, so an answer here cannot have come from the refresh.
    EXPECT_EQ(tokenNow(), TokenResult(signedIn->accessToken));
    release(released);
    ASSERT_TRUE(waitForLog(rotatedLine));
}

TEST_F(AccountRefreshTest, ASessionExpiredAtLaunchIsRefreshedASecondAfterTheRestoreAndACallerWaitsForIt) {
    const auto released = gate("refresh");
    signInFor(3600, Json::array({{{"lastPieceAfter", released.string()}}}));
    // The session of 3600 seconds is now 400 past its end, so the next launch finds an expired
    // item.
    clock.setNow(clock.now() + 4000);
    // The next launch: an account that reads the item afresh.
    auto launched = std::make_shared<MarletSupabaseAccount>(*MarletSupabaseConfiguration::current(),
                                                            MarletSupabaseAccount::liveServices());
    // Restores the session from the keychain and plans its refresh, which is overdue and therefore
    // goes out one second later.
    launched->startMaintenance();
    clock.runUntilIdle();
    EXPECT_EQ(logCount("account/session: restored the Supabase session from Keychain at launch"), 1);
    clock.advance(1);
    ASSERT_TRUE(waitForRequests("refresh", 1));
    testing::Answers<TokenResult> tokens;
    // The expired token must not be handed out, so this caller joins the refresh that is already
    // on its way.
    launched->withAccessToken(tokens.collector());
    EXPECT_EQ(tokens.count(), 0u) << "waits for the refresh in flight";
    release(released);
    ASSERT_TRUE(tokens.waitFor());
    EXPECT_EQ(tokens.all()[0], TokenResult(answered(lastRefresh(), "access_token")));
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u);
}

TEST_F(AccountRefreshTest, FailuresRetryAfterOneTwoFourEightAndFifteenMinutesAndASuccessStartsAgain) {
    // Six refreshes without an answer, one success, then two more without: the success in the
    // middle shows that the delays start over.
    Json answers = unanswered(6);
    answers.push_back(Json::object());
    for (const auto& answer : unanswered(2)) {
        answers.push_back(answer);
    }
    signInFor(3600, answers);
    // The first failure, at the planned time; the five delays in the loop bring the other five.
    expectUnansweredRefreshIn(3300);
    ASSERT_TRUE(waitForLog("account/session: background refresh deferred (transportUnavailable)"));
    // Each counted from the end of the refresh before it.
    for (double delay : {60, 120, 240, 480, 900}) {
        expectUnansweredRefreshIn(delay);
    }
    clock.advance(900);
    ASSERT_TRUE(waitForLog(rotatedLine)) << "the seventh try succeeds after 15 minutes again";
    EXPECT_TRUE(account()->isSignedIn());
    // The success has reset the count: the next refresh is planned from the new lifetime, and its
    // failure is retried after 60 seconds, not 900.
    expectUnansweredRefreshIn(3300);
    expectUnansweredRefreshIn(60);
}

// The service can reject a refresh token in several forms; the table covers a session revoked on
// its side, a 401 and a 403 with the service's own error body. Such a rejection is final, unlike a
// lost answer.
TEST_F(AccountRefreshTest, ARejectedRefreshTokenClearsTheSessionAndNothingFollows) {
    struct Case {
        std::string name;
        Json script;
    };
    const Case cases[] = {
        {"revoked", {{"lifetime", 60}, {"revokeAllSessions", true}}},
        {"401",
         {{"lifetime", 60},
          {"answers", {{"refresh", {{{"status", 401}, {"body", R"({"error":"invalid_grant"})"}}}}}}}},
        {"403",
         {{"lifetime", 60},
          {"answers",
           {{"refresh", {{{"status", 403}, {"body", R"({"code":403,"error_code":"session_expired"})"}}}}}}}},
    };
    for (const auto& c : cases) {
        auth.script({{"lifetime", 60}});
        ASSERT_EQ(signIn(), Outcome()) << c.name;
        auth.script(c.script);
        // Counted after the sign-in and before the calls, so the check below shows that both
        // callers together caused one request.
        const std::size_t refreshes = auth.journalOf("refresh").size();
        testing::Answers<TokenResult> tokens;
        account()->withAccessToken(tokens.collector());
        account()->withAccessToken(tokens.collector());
        ASSERT_TRUE(tokens.waitFor(2)) << c.name;
        EXPECT_EQ(tokens.all(), (std::vector<TokenResult>(2, std::unexpected(Error::authorizationFailed))))
            << c.name;
        EXPECT_EQ(storedItem(), std::nullopt) << c.name << ": the item goes";
        EXPECT_FALSE(account()->isSignedIn());
        // With no session left, a new caller is refused at once and no request is made.
        EXPECT_EQ(tokenNow(), TokenResult(std::unexpected(Error::authorizationFailed)));
        // An hour is longer than the longest retry delay of 15 minutes, so a retry left behind
        // would have been sent by now.
        clock.advance(3600);
        EXPECT_EQ(auth.journalOf("refresh").size(), refreshes + 1) << c.name << ": nothing follows";
    }
    EXPECT_EQ(logCount(rejectedLine), 3);

    // A rejection whose item cannot be removed keeps the session and says so.
    auth.script({{"lifetime", 60}});
    ASSERT_EQ(signIn(), Outcome());
    auth.script({{"lifetime", 60},
                 {"answers", {{"refresh", {{{"status", 400}, {"body", R"({"error":"invalid_grant"})"}}}}}}});
    // The rejected session should now be deleted, but the keychain refuses. The caller hears of
    // the storage failure, and the account stays signed in so that it agrees with the item still
    // stored.
    platform::SecretStore::shared().forceNextStatus(platform::SecretStore::Operation::remove,
                                                    platform::SecretStore::ioError);
    testing::Answers<TokenResult> kept;
    account()->withAccessToken(kept.collector());
    ASSERT_TRUE(kept.waitFor());
    EXPECT_EQ(kept.all()[0], TokenResult(std::unexpected(Error::secureStorageUnavailable)));
    EXPECT_TRUE(storedItem());
    EXPECT_TRUE(account()->isSignedIn());
    EXPECT_EQ(logCount(rejectedLine), 4) << "written also when nothing was removed";
}

TEST_F(AccountRefreshTest, AnswersTheServiceGetsWrongEachWriteTheirOwnLineAndAreSentAgain) {
    // A second service that the client can really reach: if a redirect were followed, the refresh
    // token would turn up in its journal.
    testing::AuthStandIn other{AUTH_STANDIN_PATH, home() / "other", publishableKey, "other.test"};
    ASSERT_TRUE(other.reachThrough(platform::Http::shared()));
    // This gate stays closed to the end. The oversized answer can therefore only be refused if the
    // client stops reading at its limit: the first 100000 bytes already exceed 65536.
    const auto never = gate("never");
    struct Case {
        std::string name;
        Json answer;
        std::string line;
    };
    const Case cases[] = {
        {"html",
         {{"status", 200}, {"contentType", "text/html"}, {"body", "<html>ok</html>"}},
         "account/refresh: Supabase token response could not be decoded (keys: not-an-object)"},
        {"a network's sign-in page in place of a refusal",
         {{"status", 401}, {"contentType", "text/html"}, {"body", "<html>Sign in to the network</html>"}},
         "account/session: Supabase refresh failed with HTTP 401; will retry"},
        {"2 MiB, read only to the cap",
         {{"status", 200},
          {"filler", 2 * 1024 * 1024},
          {"splitAt", {100000}},
          {"lastPieceAfter", never.string()}},
         "account/refresh: Supabase token response exceeded the size limit"},
        {"2 MiB of a 500",
         {{"status", 500}, {"filler", 2 * 1024 * 1024}},
         "account/session: Supabase refresh failed with HTTP 500; will retry"},
        {"307 elsewhere",
         {{"status", 307},
          {"headers", {{"Location", "https://other.test/auth/v1/token?grant_type=refresh_token"}}}},
         "account/session: Supabase refresh failed with HTTP 307; will retry"},
    };
    for (const auto& c : cases) {
        // Only the first refresh gets the wrong answer; the one sent after it is answered
        // normally.
        signInFor(60, Json::array({c.answer}));
        const long before = logCount(c.line);
        const std::size_t sent = auth.journalOf("refresh").size();
        testing::Answers<TokenResult> tokens;
        account()->withAccessToken(tokens.collector());
        ASSERT_TRUE(waitForLog(c.line, before + 1)) << c.name;
        // The caller is not told of a failure yet, because the old refresh token may already have
        // been exchanged and a second request can still recover the new one.
        EXPECT_EQ(tokens.count(), 0u) << c.name << ": the service may have rotated";
        clock.advance(1);
        ASSERT_TRUE(tokens.waitFor()) << c.name;
        // One request with the faulty answer and one repeat a second later.
        EXPECT_EQ(auth.journalOf("refresh").size(), sent + 2) << c.name;
        EXPECT_EQ(tokens.all()[0], TokenResult(answered(lastRefresh(), "access_token"))) << c.name;
        EXPECT_EQ(logCount(c.line), before + 1) << c.name;
    }
    EXPECT_TRUE(other.journal().empty()) << "the refresh token never went elsewhere";
}

TEST_F(AccountRefreshTest, ASessionTheKeychainRefusesLeavesTheSessionAndIsTriedAgainAMinuteLater) {
    signInFor(60);
    const auto signedIn = storedItem();
    // The refresh is answered well, but the update of the stored item fails once, so the new
    // tokens cannot be kept.
    platform::SecretStore::shared().forceNextStatus(platform::SecretStore::Operation::update,
                                                    platform::SecretStore::ioError);
    testing::Answers<TokenResult> tokens;
    account()->withAccessToken(tokens.collector());
    ASSERT_TRUE(tokens.waitFor());
    EXPECT_EQ(tokens.all()[0], TokenResult(std::unexpected(Error::secureStorageUnavailable)));
    // Keychain item and account both stay with the old session; taking over the new tokens in
    // memory alone would let the two drift apart.
    EXPECT_EQ(storedItem(), signedIn);
    EXPECT_EQ(account()->userID(), signedIn->userID);
    // 59 seconds bring nothing and the sixtieth brings the retry. It succeeds because the forced
    // status applied to a single update.
    clock.advance(59);
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u) << "a known answer: not sent again at once";
    clock.advance(1);
    ASSERT_TRUE(waitForLog(rotatedLine)) << "tried again after a minute";
}

TEST_F(AccountRefreshTest, AnAnswerLostAfterTheRotationIsFetchedAgainAtOnceAndTheSessionGoesOn) {
    // The service handles the request, but the connection ends before the answer is complete, so
    // the account cannot know whether the token was rotated.
    signInFor(60, Json::array({{{"end", "cut"}}}));
    const auto signedIn = storedItem();
    testing::Answers<TokenResult> tokens;
    account()->withAccessToken(tokens.collector());
    ASSERT_TRUE(waitForLog(unavailableLine));
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u);
    EXPECT_EQ(tokens.count(), 0u);
    // The repeat after a lost answer comes one second later, not after the minute that a failure
    // with a known outcome waits.
    clock.advance(1);
    ASSERT_TRUE(tokens.waitFor());

    const auto refreshes = auth.journalOf("refresh");
    ASSERT_EQ(refreshes.size(), 2u);
    EXPECT_EQ(refreshes[0]["refreshTokenUse"], "rotated") << "the service rotated, and its answer was lost";
    EXPECT_EQ(refreshes[1]["refreshTokenUse"], "reused");
    EXPECT_EQ(sentRefreshToken(refreshes[1]), signedIn->refreshToken);
    // The repeat is answered with the tokens of the lost answer, so the caller gets what the first
    // request had already produced.
    EXPECT_EQ(tokens.all()[0], TokenResult(answered(refreshes[0], "access_token")));
    const auto rotated = storedItem();
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->refreshToken, answered(refreshes[0], "refresh_token"));
    EXPECT_EQ(logCount(rotatedLine), 1);
    EXPECT_EQ(logCount(rejectedLine), 0);

    // The session goes on from there: the next refresh rotates the refresh token it got.
    auth.script({{"lifetime", 60}});
    testing::Answers<TokenResult> next;
    account()->withAccessToken(next.collector());
    ASSERT_TRUE(next.waitFor());
    EXPECT_EQ(auth.journalOf("refresh").back()["refreshTokenUse"], "rotated");
}

// A refresh belongs to the session it was started for. Once a new sign-in has replaced that
// session, the old answer, or the retry of a lost one, must neither overwrite the new tokens nor
// disturb the new plan.
TEST_F(AccountRefreshTest, ASignInWhileARefreshIsOutKeepsTheNewSessionsOwnPlan) {
    const auto released = gate("refresh");
    struct Case {
        std::string name;
        Json refresh;
        bool lost;
    };
    const Case cases[] = {
        {"an answer that comes after the sign-in", {{"lastPieceAfter", released.string()}}, false},
        {"a lost answer whose retry comes after the sign-in", {{"end", "cut"}}, true},
    };
    for (const auto& c : cases) {
        signInFor(60, Json::array({c.refresh}));
        // The journal total including the request about to be made, so the later checks can tell
        // an extra retry from the planned refresh.
        const std::size_t sent = auth.journalOf("refresh").size() + 1;
        const long rotated = logCount(rotatedLine);
        testing::Answers<TokenResult> tokens;
        account()->withAccessToken(tokens.collector());
        ASSERT_TRUE(waitForRequests("refresh", sent)) << c.name;
        if (c.lost) {
            // The loss has to be noticed before the sign-in, or the case would not have a retry
            // waiting when the new session arrives.
            ASSERT_TRUE(waitForLog(unavailableLine)) << c.name;
        }
        auth.script({{"lifetime", 3600}});
        ASSERT_EQ(signIn(), Outcome()) << c.name;
        const auto signedIn = storedItem();
        release(released);
        // Reaches the moment at which a lost answer would be asked for again.
        clock.advance(1);
        ASSERT_TRUE(tokens.waitFor()) << c.name;
        EXPECT_EQ(tokens.all()[0], TokenResult(std::unexpected(Error::authorizationFailed))) << c.name;
        EXPECT_EQ(storedItem(), signedIn) << c.name << ": the old session's answer is dropped";
        // Together with the second above this makes 3299, one short of the 3300 at which the new
        // session's refresh is due.
        clock.advance(3298);
        EXPECT_EQ(auth.journalOf("refresh").size(), sent) << c.name << ": no retry of the dropped refresh";
        clock.advance(1);
        ASSERT_TRUE(waitForLog(rotatedLine, rotated + 1)) << c.name << ": the new session's, 300 s before";
        EXPECT_EQ(auth.journalOf("refresh").size(), sent + 1) << c.name;
    }
}

TEST_F(AccountRefreshTest, ASignOutWhileALostAnswerWaitsForItsRetrySendsNothingMore) {
    // The cut answer leaves a retry waiting for one second; the sign-out falls within that second.
    signInFor(60, Json::array({{{"end", "cut"}}}));
    testing::Answers<TokenResult> tokens;
    account()->withAccessToken(tokens.collector());
    ASSERT_TRUE(waitForLog(unavailableLine));
    testing::Answers<Outcome> signedOut;
    account()->signOut(signedOut.collector());
    ASSERT_TRUE(signedOut.waitFor());
    clock.advance(1);
    // The caller that was waiting on the retry is still answered, with the error for a session
    // that is no longer there.
    ASSERT_TRUE(tokens.waitFor());
    EXPECT_EQ(tokens.all()[0], TokenResult(std::unexpected(Error::authorizationFailed)));
    clock.advance(3600);
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u) << "the old refresh token goes nowhere again";
}

TEST_F(AccountRefreshTest, ARefreshThatCannotHaveReachedTheServiceIsTriedAgainOnlyAMinuteLater) {
    signInFor(60);
    // With the service stopped, connections are refused before a request is sent, so its refresh
    // token cannot have been used up.
    auth.program().process()->terminate();
    auth.program().waitForExit();
    testing::Answers<TokenResult> tokens;
    account()->withAccessToken(tokens.collector());
    ASSERT_TRUE(testing::advanceClockUntil(clock, [&] { return tokens.count() > 0; }));
    EXPECT_EQ(tokens.all()[0], TokenResult(std::unexpected(Error::transportUnavailable)));
    EXPECT_EQ(logCount(unavailableLine), 1) << "refused: nothing of it was lost, nothing sent again";
    // No outcome is in doubt, which is why the quick repeat is skipped and the ordinary minute
    // applies.
    EXPECT_TRUE(logLinesStarting("account/session: Supabase refresh outcome unknown (").empty());
    clock.advance(59);
    EXPECT_EQ(logCount(unavailableLine), 1);
    clock.advance(1);
    ASSERT_TRUE(waitForLog(unavailableLine, 2));
    EXPECT_TRUE(account()->isSignedIn());
}

TEST_F(AccountRefreshTest, ARefreshAnsweredWithAnotherPersonsSessionKeepsTheSessionAsItWas) {
    const std::string otherUser = "0d1e2f30-4a5b-4c6d-8e7f-901a2b3c4d5e";
    // A well-formed answer that passes the checks of form; nothing but the user id tells that it
    // belongs to someone else.
    const Json theirs = {{"access_token", "their-access-token"},
                         {"token_type", "bearer"},
                         {"expires_in", 3600},
                         {"refresh_token", "their-refresh-token"},
                         {"user", {{"id", otherUser}, {"email", "someone.else@example.com"}}}};
    signInFor(60, Json::array({{{"status", 200}, {"body", theirs.dump()}}}));
    const auto signedIn = storedItem();
    testing::Answers<TokenResult> tokens;
    account()->withAccessToken(tokens.collector());
    ASSERT_TRUE(tokens.waitFor());
    // The caller gets an error and not the other person's access token, and neither the stored
    // item nor the account changes.
    EXPECT_EQ(tokens.all()[0], TokenResult(std::unexpected(Error::invalidResponse)));
    EXPECT_EQ(logCount("account/refresh: Supabase token response belonged to another user"), 1);
    EXPECT_EQ(storedItem(), signedIn);
    EXPECT_EQ(account()->userID(), signedIn->userID);
    EXPECT_EQ(account()->email(), signedIn->email);
    EXPECT_EQ(logCount(rotatedLine), 0);

    // Tried again later with the person's own refresh token, which the service rotates.
    clock.advance(60);
    ASSERT_TRUE(waitForLog(rotatedLine));
    EXPECT_EQ(sentRefreshToken(auth.journalOf("refresh").back()), signedIn->refreshToken);
    EXPECT_EQ(account()->userID(), signedIn->userID);
}

TEST_F(AccountRefreshTest, TheSamePersonWrittenInCapitalsIsTheSamePerson) {
    auth.script({{"lifetime", 3600}});
    ASSERT_EQ(signIn(), Outcome());
    auto session = *storedItem();
    // The same id as the service gives but in capitals, so a comparison of the plain strings would
    // take the refreshed session for another user's.
    session.userID = "4F6B0D52-9C3E-4A51-8D7E-2B1F0C9A6E13";
    // 30 seconds are under the minute a caller needs, so asking for a token forces the refresh in
    // which the ids are compared.
    session.expiresAt = (clock.now() + 30).sinceReference;
    storeItem(session);
    // The next launch reads the item afresh.
    auto launched = std::make_shared<MarletSupabaseAccount>(*MarletSupabaseConfiguration::current(),
                                                            MarletSupabaseAccount::liveServices());
    testing::Answers<TokenResult> tokens;
    launched->withAccessToken(tokens.collector());
    ASSERT_TRUE(tokens.waitFor());
    EXPECT_TRUE(tokens.all()[0]) << "refreshed";
    // After the refresh the account holds the id in lower case, the form canonicalUUID produces.
    EXPECT_EQ(launched->userID(), "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13");
}

TEST_F(AccountRefreshTest, ASignOutDuringARefreshDropsItsAnswer) {
    const auto released = gate("refresh");
    signInFor(60, Json::array({{{"lastPieceAfter", released.string()}}}));
    // Kept for later: the sign-out removes the item, and the access token is needed to check the
    // logout request.
    const auto signedIn = storedItem();
    testing::Answers<TokenResult> tokens;
    account()->withAccessToken(tokens.collector());
    ASSERT_TRUE(waitForRequests("refresh", 1));

    testing::Answers<Outcome> signedOut;
    account()->signOut(signedOut.collector());
    ASSERT_TRUE(waitForRequests("logout", 1));
    // Looked at as soon as the logout request is seen: the local session is already gone, whatever
    // the service goes on to answer.
    EXPECT_EQ(storedItem(), std::nullopt) << "the item goes before the service is told";
    EXPECT_FALSE(account()->isSignedIn());
    ASSERT_TRUE(signedOut.waitFor());
    EXPECT_EQ(signedOut.all()[0], Outcome());
    const auto logout = auth.journalOf("logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0]["headers"]["Authorization"], "Bearer " + signedIn->accessToken);

    release(released);
    ASSERT_TRUE(tokens.waitFor());
    EXPECT_EQ(tokens.all()[0], TokenResult(std::unexpected(Error::authorizationFailed)));
    // The service did rotate and answered with success, so it is the account that discards the
    // result and not a failed request.
    EXPECT_EQ(lastRefresh()["answer"]["status"], 200);
    EXPECT_EQ(storedItem(), std::nullopt) << "the late answer stores nothing";
    EXPECT_EQ(logCount(rotatedLine), 0);
    clock.advance(3600);
    EXPECT_EQ(auth.journalOf("refresh").size(), 1u) << "no retry";
}

// Two ways for a session to go while its refresh is held: a sign-out followed by another person's
// sign-in, and a sign-in directly over it. In both, the first refresh must end at once, and the
// second person's must run on its own, whatever arrives late from the first.
TEST_F(AccountRefreshTest, ASessionThatGoesEndsItsRefreshInFlightAndTheNextPersonRefreshesTheirOwn) {
    const Json other = {{"id", "0d1e2f30-4a5b-4c6d-8e7f-901a2b3c4d5e"},
                        {"email", "someone.else@example.com"}};
    for (const bool signsOutFirst : {true, false}) {
        const std::string name = signsOutFirst ? "signed out, then in" : "signed in over it";
        // Named anew for each pass, since a gate released in the first pass would no longer hold
        // anything back in the second.
        const auto firstGate = gate(signsOutFirst ? "out-first" : "over-first");
        const auto secondGate = gate(signsOutFirst ? "out-second" : "over-second");
        signInFor(60, Json::array({{{"lastPieceAfter", firstGate.string()}}}));
        const std::size_t sent = auth.journalOf("refresh").size() + 1;
        const long rotated = logCount(rotatedLine);
        testing::Answers<TokenResult> first;
        account()->withAccessToken(first.collector());
        ASSERT_TRUE(waitForRequests("refresh", sent)) << name;
        if (signsOutFirst) {
            testing::Answers<Outcome> signedOut;
            account()->signOut(signedOut.collector());
            ASSERT_TRUE(signedOut.waitFor()) << name;
        }
        // The service now signs in a different person; their tokens also last 60 seconds, so
        // asking for one starts a refresh right away.
        auth.script({{"user", other},
                     {"lifetime", 60},
                     {"answers", {{"refresh", {{{"lastPieceAfter", secondGate.string()}}}}}}});
        ASSERT_EQ(signIn(), Outcome()) << name;
        // Read without waiting, which is the point: the first caller must have been told by the
        // time the sign-in is over, while its answer is still held.
        EXPECT_EQ(first.all(), std::vector<TokenResult>{std::unexpected(Error::authorizationFailed)})
            << name << ": told as the session went, not when the held answer comes";
        const auto theirs = storedItem();
        ASSERT_TRUE(theirs) << name;
        testing::Answers<TokenResult> second;
        account()->withAccessToken(second.collector());
        // Joined to the first refresh, they would not be sent, and would hear its end at its time limit.
        ASSERT_TRUE(testing::advanceClockUntil(clock, [&] {
            return auth.journalOf("refresh").size() > sent || second.count() > 0;
        })) << name;

        // The first person's late answer ends neither the second refresh nor the session.
        release(firstGate);
        // Two answers are awaited until the first gate opens; one left means the late answer has
        // been dealt with and the second is still held.
        ASSERT_TRUE(testing::runMainUntil([] { return activity().awaitedAnswers().size() <= 1; })) << name;
        EXPECT_EQ(second.count(), 0u) << name;
        release(secondGate);
        ASSERT_TRUE(second.waitFor()) << name;
        const auto refreshes = auth.journalOf("refresh");
        ASSERT_EQ(refreshes.size(), sent + 1) << name;
        EXPECT_EQ(sentRefreshToken(refreshes.back()), theirs->refreshToken) << name;
        EXPECT_EQ(second.all()[0], TokenResult(answered(refreshes.back(), "access_token"))) << name;
        EXPECT_EQ(account()->userID(), other["id"]) << name;
        EXPECT_EQ(storedItem()->refreshToken, answered(refreshes.back(), "refresh_token")) << name;
        // One rotation per pass: the first person's late answer was not logged as one.
        EXPECT_EQ(logCount(rotatedLine), rotated + 1) << name;
    }
}

// Three sign-outs in turn: without a session, with a keychain that refuses to remove the item, and
// an ordinary one. The service is told in the last case alone, because telling it earlier would
// end a session that the Mac still holds.
TEST_F(AccountRefreshTest, ASignOutTellsTheServiceUnlessTheSessionCannotBeRemoved) {
    testing::Answers<Outcome> withoutSession;
    account()->signOut(withoutSession.collector());
    ASSERT_TRUE(withoutSession.waitFor());
    EXPECT_EQ(withoutSession.all(), std::vector<Outcome>{Outcome()});
    EXPECT_TRUE(auth.journal().empty()) << "nothing to tell the service";

    signInFor(3600);
    // Fails the next removal and no more, so the second attempt further down goes through.
    platform::SecretStore::shared().forceNextStatus(platform::SecretStore::Operation::remove,
                                                    platform::SecretStore::ioError);
    testing::Answers<Outcome> refused;
    account()->signOut(refused.collector());
    ASSERT_TRUE(refused.waitFor());
    EXPECT_EQ(refused.all(), std::vector<Outcome>{std::unexpected(Error::secureStorageUnavailable)});
    EXPECT_TRUE(account()->isSignedIn());
    EXPECT_TRUE(storedItem());
    EXPECT_TRUE(auth.journalOf("logout").empty());

    testing::Answers<Outcome> signedOut;
    account()->signOut(signedOut.collector());
    ASSERT_TRUE(signedOut.waitFor());
    EXPECT_EQ(signedOut.all()[0], Outcome());
    const auto logout = auth.journalOf("logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0]["answer"]["status"], 204) << "the service ended the session";
    EXPECT_EQ(logout[0]["body"], "");
    // The request has no body, so it names no content type either.
    EXPECT_FALSE(logout[0]["headers"].contains("Content-Type"));
    EXPECT_EQ(logout[0]["headers"]["apikey"], publishableKey);
    // The plan lay at 3300 seconds; an hour passes it, so a refresh left over from the session
    // would show.
    clock.advance(3600);
    EXPECT_TRUE(auth.journalOf("refresh").empty()) << "the planned refresh went with the session";
}

TEST_F(AccountRefreshTest, ASignOutTheServiceDoesNotAnswerSucceedsAfterTenSeconds) {
    signInFor(3600);
    // The service receives the logout but does not answer, which leaves the time limit to end the
    // wait.
    auth.script({{"answers", {{"logout", {hang}}}}});
    testing::Answers<Outcome> signedOut;
    account()->signOut(signedOut.collector());
    ASSERT_TRUE(waitForRequests("logout", 1));
    EXPECT_FALSE(account()->isSignedIn());
    EXPECT_EQ(storedItem(), std::nullopt);
    // Nine seconds are still inside the limit and the tenth reaches it. The outcome is success all
    // the same, since the session was already removed from this Mac before the wait began.
    clock.advance(9);
    EXPECT_EQ(signedOut.count(), 0u);
    clock.advance(1);
    ASSERT_TRUE(signedOut.waitFor());
    EXPECT_EQ(signedOut.all()[0], Outcome());
}

} // namespace
} // namespace marlet
