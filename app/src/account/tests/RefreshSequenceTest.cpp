/*
 * Plays a session refresh on a stepped clock against a scripted network and service, and checks
 * when the person hears, what they hear, which log lines come and whether the session lasts. In
 * the table tests a row gives the answers and the ways of its requests; the loop plans the ways,
 * asks for a token and then moves the clock. The log runs on from row to row, so the checks on it
 * count from a mark taken earlier in the same row. The last test uses no table: it takes the
 * session away while two requests are out.
 */
#include "account/tests/RefreshSequence.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
using namespace testing::refreshAnswers;
using Way = testing::RefreshNetwork::Way;

// A request that never reaches the service, its connection refused `after` seconds after it went.
Way unsent(double after) {
    // The time counts from this request's own sending: `unsent(2)` for a hedge sent at 4 s ends it
    // at 6 s.
    return {Way::Kind::unsent, after};
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RefreshSequenceTest : public testing::RefreshSequence {};

// After a cut, a time limit, a 5xx or an unreadable 200, the app can't tell whether the service
// has replaced the token, so the same token goes again while the service still takes it. A refusal
// signs the person out only in the service's own words, whatever the content type, and only when
// no other request is still out that could bring the session. Pages from gateways and proxies
// count as unknown outcomes, even with status 400, 401 or 403.
TEST_F(RefreshSequenceTest, AnyAnswerWhoseOutcomeIsUnknownIsSentAgainWhileTheServiceTakesTheToken) {
    struct Sequence {
        std::string name;
        // An entry is used up by a request that reaches the service, in order of arrival; an
        // unsent one takes none. With one held answer and the hedge's connection refused, the
        // request at 0 s takes the held answer, the one at 4 s takes nothing, and the one at 8 s
        // gets the service's own answer.
        Json answers;  // then the service's own
        bool signedIn; // with the new session; else signed out and told
        // Seconds since the token was asked for. "cut, cut, held" gives 6: the requests at 0 and 1
        // s are cut, the one at 2 s is held, and the hedge that follows it 4 s later is answered
        // at once.
        double at;     // when the person hears
        // The requests' ways to the service, in the order they go, and the app's limits for the
        // answers in the order they reach it, where they differ from going straight.
        std::vector<Way> ways = {};
        // A request's limit runs from its sending, not from its arrival. One sent at 0 s that
        // arrives at 5 s has 10 of its 15 s left, so the row whose hedge arrives first, at 4 s,
        // expects 15 and then 10.
        std::vector<double> limits = {};
    };
    // A request unanswered for 4 s gets another beside it, and the last one goes at 8 s, so slow
    // rows script three answers. Held, then twice 12 s: requests go at 0, 4 and 8 s, the first
    // runs into its limit at 15, and the second answers at 16. A resend goes no sooner than a
    // second after the sending before it. With a 503 at 2 s the next request goes at 2, gets a
    // 429, and the following two go at 3 and 4.
    const Sequence sequences[] = {
        {"the service's own answer", Json::array(), true, 0},
        {"slow answers of 6 s", repeated(3, slowAnswer(6)), true, 6},
        {"slow answers of 9 s", repeated(3, slowAnswer(9)), true, 9},
        {"held", Json::array({heldAnswer}), true, 4},
        {"held, held", Json::array({heldAnswer, heldAnswer}), true, 8},
        {"cut", Json::array({cut}), true, 1},
        {"cut, held", Json::array({cut, heldAnswer}), true, 5},
        {"cut, cut, held", Json::array({cut, cut, heldAnswer}), true, 6},
        {"cut, 503", Json::array({cut, statusAnswer(503)}), true, 2},
        {"502 after the rotation", Json::array({afterRotation(statusAnswer(502))}), true, 1},
        {"504 after the rotation", Json::array({afterRotation(statusAnswer(504))}), true, 1},
        {"an unreadable 200 after the rotation",
         Json::array({afterRotation({{"status", 200}, {"body", R"({"access_token":"eyJ)"}})}), true, 1},
        {"429, then the answer", Json::array({statusAnswer(429)}), true, 1},
        {"invalid_grant", Json::array({invalidGrant}), false, 0},
        // Of our own:
        {"slow answers of 12 s, under the time limit", repeated(3, slowAnswer(12)), true, 12},
        {"the last piece 6 s late", repeated(3, {{"lastPieceDelay", 6}, {"splitAt", {10}}}), true, 6},
        {"held, then answers of 12 s: a time limit while others are out ends nothing",
         Json::array({heldAnswer, slowAnswer(12), slowAnswer(12)}), true, 16},
        {"a 200 without the session after the rotation",
         Json::array({afterRotation({{"status", 200}, {"body", "{}"}})}), true, 1},
        {"503 three times before the service rotates", repeated(3, statusAnswer(503)), true, 3},
        {"500 after the rotation, cut, 2 MiB of 200 read to the cap",
         Json::array({afterRotation(statusAnswer(500)), cut, {{"status", 200}, {"filler", 2 * 1024 * 1024}}}),
         true, 3},
        {"cut, then 9 s slow: the hedge's answer comes first", Json::array({cut, slowAnswer(9)}), true, 5},
        {"a 12-s answer, and a refusal of the hedge while it is out",
         Json::array({slowAnswer(12), invalidGrant}), true, 12},
        {"held, and a refusal of the hedge: it stands when the other ends",
         Json::array({heldAnswer, invalidGrant}), false, 15},
        {"the service's 401 after the rotation",
         Json::array({afterRotation({{"status", 401}, {"body", R"({"error":"invalid_grant"})"}})}), false, 0},
        {"a 401 without the service's words after the rotation",
         Json::array({afterRotation({{"status", 401}})}), true, 1},
        {"a gateway's 403 page, then a proxy's 400 page", Json::array({foreignPage(403), foreignPage(400)}),
         true, 2},
        {"307 elsewhere, then the answer",
         Json::array(
             {{{"status", 307},
               {"headers", {{"Location", "https://other.test/auth/v1/token?grant_type=refresh_token"}}}}}),
         true, 1},
        // Of our own, each ending telling only of its own request:
        {"held, the hedge's connection refused at once: the request at 8 s brings the session",
         Json::array({heldAnswer}),
         true,
         8,
         {Way{}, unsent(0)}},
        {"9 s slow, the hedge's host not found at once: the request at 8 s answers first",
         Json::array({slowAnswer(9)}),
         true,
         8,
         {Way{}, unsent(0)}},
        {"the first's host not found after 6 s, the hedge answered at 5",
         Json::array({slowAnswer(1)}),
         true,
         5,
         {unsent(6)}},
        {"the first's connection refused after 5 s, the hedge cut at 6: sent again at once",
         Json::array({{{"end", "cut"}, {"delay", 2}}}),
         true,
         6,
         {unsent(5)}},
        {"a 503 at 5 s, the hedge's connection refused at 6: sent again a second later",
         Json::array({delayed(afterRotation(statusAnswer(503)), 5)}),
         true,
         7,
         {Way{}, unsent(2)}},
        {"held, a gateway's 403 page for the hedge: the request at 8 s brings the session",
         Json::array({heldAnswer, afterRotation(foreignPage(403))}), true, 8},
        {"the first reaching the service 5 s late, after its hedge rotated and was cut",
         Json::array({cut, Json::object()}),
         true,
         5,
         {{Way::Kind::late, 5}},
         {15, 10}},
        {"a 401 without a body, its resend's connection refused, then the answer",
         Json::array({afterRotation({{"status", 401}})}),
         true,
         2,
         {Way{}, unsent(0)}},
        {"a proxy's HTML 400 naming the grant after the rotation",
         Json::array({afterRotation(
             {{"status", 400}, {"contentType", "text/html"}, {"body", "<html>invalid_grant</html>"}})}),
         true, 1},
        {"the service's reuse refusal in its own shape after a cut",
         Json::array(
             {cut,
              {{"status", 400},
               {"body", R"({"code":400,"error_code":"refresh_token_already_used","msg":"Already Used"})"}}}),
         false, 1},
        {"cut at 5, the hedge cut at 7, its resend at 7 held: the last request, a second after it, answers",
         Json::array({delayed(cut, 5), delayed(cut, 3), heldAnswer}), true, 8},
        {"a refusal of the hedge waits for the first, whose connection is refused at 6 s",
         Json::array({delayed(invalidGrant, 1)}),
         false,
         6,
         {unsent(6)}},
        // Of our own, beside the table of pairs and triples:
        {"the first's connection refused after 7 s while the hedge is held: the request at 8 s answers",
         Json::array({heldAnswer}),
         true,
         8,
         {unsent(7)}},
        {"an unreadable 200 after the rotation, a gateway's 403 page for its resend, then the answer",
         Json::array({afterRotation({{"status", 200}, {"body", "{\"access_token\":"}}),
                      afterRotation(foreignPage(403))}),
         true, 2},
        {"the service's 401 for a user it no longer has",
         Json::array({{{"status", 401},
                       {"body", R"({"code":401,"error_code":"user_not_found","msg":"User not found"})"}}}),
         false, 0},
        {"the service's refusal under a page's content type: its words decide",
         Json::array(
             {{{"status", 400}, {"contentType", "text/html"}, {"body", R"({"error":"invalid_grant"})"}}}),
         false, 0},
        {"a network's 401 page, its resend's connection refused, then the service's refusal",
         Json::array({foreignPage(401), invalidGrant}),
         false,
         2,
         {Way{}, unsent(0)}},
        {"a 503 after 2 s, 429 for its resend, the next cut, then the answer: each a second after",
         Json::array({delayed(afterRotation(statusAnswer(503)), 2), statusAnswer(429), cut}), true, 4},
        {"6 s slow and the hedge answered at once: the hedge's session, the first's answer ended",
         Json::array({slowAnswer(6), Json::object()}), true, 4},
        {"the first reaching the service 5 s late, the hedge's connection refused at once",
         Json::array({Json::object()}),
         true,
         5,
         {{Way::Kind::late, 5}, unsent(0)},
         {10}},
    };
    for (const auto& s : sequences) {
        // The plan has to be in place before the asking, because the first request takes its way
        // as soon as it goes.
        network.plan(s.ways);
        askWithRefreshes(s.answers, s.limits);
        // Stops at the first token result, good or bad, so a result that comes too early fails
        // here just as a late one does.
        EXPECT_EQ(advanceInStepUntil([&] { return tokens_->count() > 0; }), s.at) << s.name;
        // Once the outcome is known, requests still out must be ended and not left to run to their
        // limits. In "6 s slow and the hedge answered at once" the first request is still waiting
        // when the hedge brings the session at 4 s.
        EXPECT_TRUE(testing::runMainUntil([] { return awaitedAnswers().empty(); }, 30))
            << s.name << ": the outcome ended the other requests";
        // The last request can go at 8 s and run for 15, so 23 s is the latest ending. Going on to
        // 30 gives a late answer the chance to upset the session before it is checked.
        advanceInStepTo(30); // past every request's time limit
        if (s.signedIn) {
            expectSignedInWithTheNewSession(s.name);
        } else {
            expectSignedOutAndTold(s.name);
        }
        expectNoReplacedTokenPastTheWindow(s.name);
    }
}

// Rows with the same result can reach it by different endings, so here the log is compared whole
// and in order: a missing, extra or misplaced line fails the row.
TEST_F(RefreshSequenceTest, EveryEndingAndEveryRequestBesideAnotherTellsItsLine) {
    struct Sequence {
        std::string name;
        Json answers;
        // The prefix is left off here and cut from the logged lines below, so both sides compare
        // as bare messages.
        std::vector<std::string> lines; // of the refresh, after "account/session: Supabase "
        std::vector<Way> ways = {};
    };
    // In the last row requests go at 0, 1, 5 and 8 s. The one at 8 follows after 3 s instead of 4,
    // since a later one would miss the last moment. The three held ones end at 16, 20 and 23 s:
    // the first two endings still have another request out, the third has none and is too late to
    // send again. No session line follows.
    const Sequence sequences[] = {
        {"a 503 after 3 s, held, then the answer",
         Json::array({{{"status", 503}, {"delay", 3}}, heldAnswer}),
         {"refresh failed with HTTP 503; will retry", "refresh outcome unknown (HTTP 503); sending it again",
          "refresh unanswered for 4 s; sending it again beside it",
          "session refreshed and rotated in Keychain"}},
        {"cut after 4 s: its resend comes when its hedge would, and none goes beside it",
         Json::array({{{"end", "cut"}, {"delay", 4}}}),
         {"refresh is temporarily unavailable", "refresh outcome unknown (connection cut); sending it again",
          "session refreshed and rotated in Keychain"}},
        {"held, and a refusal of the hedge",
         Json::array({heldAnswer, invalidGrant}),
         {"refresh unanswered for 4 s; sending it again beside it",
          "refused the refresh token while another request is still out; waiting for it",
          "refresh is temporarily unavailable",
          "refresh outcome unknown (held to the time limit); the refusal stands",
          "rejected the refresh token; local session cleared"}},
        {"held, the hedge's connection refused: the first is still out, and the last request goes",
         Json::array({heldAnswer}),
         {"refresh unanswered for 4 s; sending it again beside it", "refresh is temporarily unavailable",
          "refresh outcome unknown (connection refused); another request is still out",
          "refresh unanswered for 4 s; sending it again beside it",
          "session refreshed and rotated in Keychain"},
         {Way{}, unsent(0)}},
        {"cut, held, held, held: the last goes at the last moment, however soon after the one before",
         Json::array({cut, heldAnswer, heldAnswer, heldAnswer}),
         {"refresh is temporarily unavailable", "refresh outcome unknown (connection cut); sending it again",
          "refresh unanswered for 4 s; sending it again beside it",
          "refresh unanswered for 3 s; sending it again beside it", "refresh is temporarily unavailable",
          "refresh outcome unknown (held to the time limit); another request is still out",
          "refresh is temporarily unavailable",
          "refresh outcome unknown (held to the time limit); another request is still out",
          "refresh is temporarily unavailable",
          "refresh outcome unknown (held to the time limit); too late to send it again"}},
    };
    for (const auto& s : sequences) {
        // Earlier rows have left their lines in the log, so this row's begin at this index.
        const std::size_t before = logLines().size();
        network.plan(s.ways);
        askWithRefreshes(s.answers);
        // Covers the latest possible ending, 8 + 15 = 23 s, so the lines about time limits are in
        // the log before it is read.
        advanceInStepTo(30);
        std::vector<std::string> told;
        // One copy serves the whole loop, so both iterators belong to the same container.
        const auto lines = logLines();
        for (auto line = lines.begin() + static_cast<long>(before); line != lines.end(); ++line) {
            // Lines of other parts of the app may fall in between; those without this prefix are
            // passed over.
            if (line->starts_with("account/session: Supabase ")) {
                told.push_back(line->substr(std::string("account/session: Supabase ").size()));
            }
        }
        EXPECT_EQ(told, s.lines) << s.name;
        // Signing out keeps this row's session from reaching the next one. A sign-out that gives
        // no answer ends the whole test, while a wrong line fails its row and lets the others run.
        testing::Answers<Outcome> signedOut;
        account()->signOut(signedOut.collector());
        ASSERT_TRUE(signedOut.waitFor());
    }
}

// When no answer settles the matter in time, the person is told of an error but stays signed in,
// and a retry follows a minute later. Whether that retry succeeds depends on whether one of the
// earlier requests made the service replace the token.
TEST_F(RefreshSequenceTest, AnswersUnknownUntilTheServiceStopsTakingTheTokenLeaveItToTheOrdinaryRetry) {
    struct Sequence {
        std::string name;
        Json answers;
        // The time at which the last hope ends. Answers of 16 s all outlast the 15 s limit, so the
        // requests sent at 0, 4 and 8 s end at 15, 19 and 23, and the person hears at 23.
        double toldAt; // the person hears that the service is unavailable, or answered unreadably
        // True where no request could have replaced the token: connections refused, a 429 or a
        // network's own page. After a cut or an unreadable 200 the service has already replaced
        // it, and the retry with the old one is refused.
        bool kept;     // by the retry a minute later, with the new session; else signed out and told
        // Always 60 s after `toldAt`, as in 8 and 68 or 23 and 83.
        double retriedAt;
        std::vector<Way> ways = {};
        Error told = Error::transportUnavailable;
    };
    // Nine answers cover requests going each second from 0 to 8 s, both ends included. When the
    // only requests were refused connections, nothing is sent again within the refresh: the row
    // with endings at 4 and 5 s tells the person at 5, well before 8.
    const Sequence sequences[] = {
        {"cut each second", repeated(9, cut), 8, false, 68},
        {"the first's connection refused after 5 s, the hedge's at once: nothing reached the service",
         Json::array(),
         5,
         true,
         65,
         {unsent(5), unsent(0)}},
        {"429 each second: nothing rotated", repeated(9, statusAnswer(429)), 8, true, 68},
        {"an unreadable 200 each second: told so",
         repeated(9, afterRotation({{"status", 200}, {"body", "{}"}})),
         8,
         false,
         68,
         {},
         Error::invalidResponse},
        {"a network's 401 page each second: nothing rotated, nobody signed out",
         repeated(9, foreignPage(401)), 8, true, 68},
        {"answers slower than the time limit", repeated(3, slowAnswer(16)), 23, false, 83},
        // Of our own:
        {"the first's connection refused at once: nothing reached the service",
         Json::array(),
         0,
         true,
         60,
         {unsent(0)}},
        {"held, the hedge's and the last request's connections refused: the rotation is never learnt in time",
         Json::array({heldAnswer}),
         15,
         false,
         75,
         {Way{}, unsent(0), unsent(0)}},
    };
    for (const auto& s : sequences) {
        network.plan(s.ways);
        askWithRefreshes(s.answers);
        EXPECT_EQ(advanceInStepUntil([&] { return tokens_->count() > 0; }), s.toldAt) << s.name;
        // Comparing the whole list also proves that the person was told once.
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{std::unexpected(s.told)}) << s.name;
        // An unknown outcome is no refusal, so the session must still be there while the retry is
        // pending.
        EXPECT_TRUE(account()->isSignedIn()) << s.name;
        // Both counts are taken after the first result and before the retry, so lines from earlier
        // rows cannot satisfy the wait below.
        const long rotated = logCount(rotatedLine);
        const long rejected = logCount(rejectedLine);
        // Waits for either ending, so a retry that ends the wrong way still stops the clock and
        // fails on the checks that follow instead of on the time alone.
        EXPECT_EQ(advanceInStepUntil(
                      [&] { return logCount(rotatedLine) > rotated || logCount(rejectedLine) > rejected; }),
                  s.retriedAt)
            << s.name;
        EXPECT_EQ(account()->isSignedIn(), s.kept) << s.name;
        // A kept session must add no rejection, and a lost one exactly one.
        EXPECT_EQ(logCount(rejectedLine), rejected + (s.kept ? 0 : 1)) << s.name;
        if (s.kept) {
            expectNoReplacedTokenPastTheWindow(s.name);
            testing::Answers<Outcome> signedOut;
            account()->signOut(signedOut.collector());
            ASSERT_TRUE(signedOut.waitFor());
        } else {
            // The service's own record of the last request shows why the session went: the token
            // was one it had already replaced. This branch needs no sign-out, as the rejection has
            // cleared the session.
            EXPECT_EQ(sequenceLines().back()["refreshTokenUse"], "reuseRefused")
                << s.name << ": nothing known in time, the token was replaced";
        }
    }
}

// Runs once with a sign-out and once with a new sign-in over the old session. Either way the
// refresh belongs to a session that is gone, so its requests must end and its result must not
// touch what comes after.
TEST_F(RefreshSequenceTest, ASessionThatGoesEndsEveryRequestOfItsRefresh) {
    for (const bool signsOut : {true, false}) {
        const std::string name = signsOut ? "signed out" : "signed in over it";
        // Two held answers keep both the first request and its hedge open, so neither can settle
        // the refresh before the session goes.
        askWithRefreshes(Json::array({heldAnswer, heldAnswer}));
        // The second request arrives at 4 s, which proves that two are out at once. Without that
        // the rest would test nothing, so a mismatch ends the test.
        ASSERT_EQ(advanceInStepUntil([&] { return sequenceLines().size() == 2; }), 4) << name;
        if (signsOut) {
            testing::Answers<Outcome> signedOut;
            account()->signOut(signedOut.collector());
            ASSERT_TRUE(signedOut.waitFor()) << name;
        } else {
            setScript({{"user",
                        {{"id", "0d1e2f30-4a5b-4c6d-8e7f-901a2b3c4d5e"}, {"email", "someone@example.com"}}}});
            ASSERT_EQ(signIn(), Outcome()) << name;
        }
        // Checked before the clock is stepped on: the waiting caller hears through the session's
        // end, not through a time limit.
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{std::unexpected(Error::authorizationFailed)})
            << name << ": told at once";
        EXPECT_TRUE(testing::runMainUntil([] { return awaitedAnswers().empty(); }, 30))
            << name << ": both requests ended";
        // Passes 8 s, when a third request would have gone had the refresh lived on.
        advanceInStepTo(30);
        EXPECT_EQ(sequenceLines().size(), 2u) << name << ": nothing more went";
        // After the sign-in the new session must have survived the old refresh's end.
        EXPECT_EQ(account()->isSignedIn(), !signsOut) << name;
        if (!signsOut) {
            testing::Answers<Outcome> signedOut;
            account()->signOut(signedOut.collector());
            ASSERT_TRUE(signedOut.waitFor());
        }
    }
}

} // namespace
} // namespace marlet
