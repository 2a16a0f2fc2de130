#include "account/tests/AuthServiceTest.hpp"
#include "platform/runtime/Platform.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace marlet {
namespace {

using platform::Json;

// The service rotates the tokens, and its answer never ends.
const Json heldAnswer = {{"end", "hang"}};
const Json invalidGrant = {
    {"status", 400}, {"body", R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})"}};

Json slowAnswer(double seconds) {
    return {{"delay", seconds}};
}
Json statusAnswer(int code) {
    return {{"status", code}, {"body", R"({"message":"upstream"})"}};
}
// A page in front of the service with one of the statuses of its refusal, in place of its answer.
Json foreignPage(int code) {
    return {{"status", code},
            {"contentType", "text/html"},
            {"body", "<html><h1>Sign in to the network</h1></html>"}};
}
// The service rotates the tokens, and what reaches the app is `answer` in place of its own.
Json afterRotation(Json answer) {
    answer["afterOwn"] = true;
    return answer;
}
Json repeated(std::size_t count, const Json& answer) {
    return Json(std::vector<Json>(count, answer));
}

// A person whose token is due asks for one, and the service answers the refreshes as a sequence of
// answers says, then on its own. The service's clock stands at the test's: both read seconds since
// the test began, and they move on together.
class RefreshSequenceTest : public testing::AuthServiceTest {
protected:
    // Signed in afresh with a session a minute long; the refreshes answer as `sequence` says, with
    // sessions of an hour, and a token is asked for now.
    void askWithRefreshes(const Json& sequence) {
        setScript({{"lifetime", 60}});
        ASSERT_EQ(signIn(), Outcome());
        signedIn_ = *storedItem();
        sequence_ = sequence;
        sequenceStart_ = auth.journalOf("refresh").size();
        askedAt_ = now();
        tellers_ = logCount(rejectedLine);
        setScript({{"lifetime", 3600}, {"answers", {{"refresh", sequence}}}});
        tokens_ = std::make_shared<testing::Answers<TokenResult>>();
        account()->withAccessToken(tokens_->collector());
    }
    // Moves both clocks on a second at a time until `done` holds: the seconds since the token was
    // asked for, or none after `seconds`. The service's second comes first, so its answers due
    // then come before the app's timers of that second. Before each move the service has every
    // request the app sent, and the app has heard every answer the service gave: it awaits none but
    // those the service still holds.
    std::optional<double> advanceInStepUntil(const std::function<bool()>& done, double seconds = 100) {
        for (;;) {
            if (!settle()) {
                return std::nullopt;
            }
            if (done()) {
                return serviceClock_ - askedAt_;
            }
            if (serviceClock_ - askedAt_ >= seconds) {
                return std::nullopt;
            }
            setScript(script_, now() + 1);
            if (!settle()) {
                return std::nullopt;
            }
            if (done()) {
                return serviceClock_ - askedAt_;
            }
            clock.advance(1);
        }
    }
    // Until `seconds` after the token was asked for, whatever happens.
    void advanceInStepTo(double seconds) {
        EXPECT_FALSE(advanceInStepUntil([] { return false; }, seconds));
    }
    std::vector<Json> sequenceLines() const {
        const auto lines = auth.journalOf("refresh");
        return {lines.begin() + static_cast<long>(sequenceStart_), lines.end()};
    }
    // The person holds the session the service rotated to: the token handed out is its access
    // token, which the service still knows as a session's (its logout ends it).
    void expectSignedInWithTheNewSession(const std::string& name) {
        const auto stored = storedItem();
        ASSERT_TRUE(stored) << name;
        EXPECT_NE(stored->refreshToken, signedIn_.refreshToken) << name;
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{stored->accessToken}) << name;
        EXPECT_EQ(logCount(rejectedLine), tellers_) << name;
        testing::Answers<Outcome> signedOut;
        account()->signOut(signedOut.collector());
        ASSERT_TRUE(signedOut.waitFor()) << name;
        EXPECT_EQ(auth.journalOf("logout").back()["answer"]["status"], 204) << name << ": a live session";
    }
    void expectSignedOutAndTold(const std::string& name) {
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{std::unexpected(Error::authorizationFailed)})
            << name;
        EXPECT_EQ(storedItem(), std::nullopt) << name;
        EXPECT_FALSE(account()->isSignedIn()) << name;
        EXPECT_EQ(logCount(rejectedLine), tellers_ + 1) << name << ": told once";
    }
    // No request sends a refresh token a rotation replaced once the service stopped taking it.
    void expectNoReplacedTokenPastTheWindow(const std::string& name) const {
        const auto lines = sequenceLines();
        for (const auto& rotation : lines) {
            if (rotation.value("refreshTokenUse", "") != "rotated") {
                continue;
            }
            for (const auto& line : lines) {
                if (sentRefreshToken(line) == sentRefreshToken(rotation)) {
                    EXPECT_LT(line["at"].get<double>(), rotation["at"].get<double>() + 10)
                        << name << ": sent " << line["at"] << " s after the rotation at " << rotation["at"];
                }
            }
        }
    }
    static std::vector<platform::Activity::Answer> awaitedAnswers() {
        return platform::Platform::current().activity().awaitedAnswers();
    }
    static std::string sentRefreshToken(const Json& line) {
        return Json::parse(line["body"].get<std::string>())["refresh_token"];
    }

    // The service answers as `script` says, its clock at the test's, or at `serviceClock`.
    void setScript(Json script, std::optional<double> serviceClock = std::nullopt) {
        serviceClock_ = serviceClock.value_or(now());
        script["clock"] = serviceClock_;
        script_ = script;
        auth.script(script_);
    }

    std::shared_ptr<testing::Answers<TokenResult>> tokens_;

private:
    double now() const { return clock.uptime() - startedUptime_; }
    // Until the app awaits no answers but those the service holds; false after the ceiling.
    bool settle() const {
        const auto awaited = [] { return awaitedAnswers().size(); };
        if (testing::runMainUntil([&] { return awaited() <= heldAnswers(); })) {
            return true;
        }
        ADD_FAILURE() << "the app awaits " << awaited() << " answers at " << now() << " s, the service holds "
                      << heldAnswers();
        return false;
    }
    // The sequence's requests whose answers the service holds at its clock and the app still awaits
    // on its own: until its time limit, 15 s after it went.
    std::size_t heldAnswers() const {
        std::size_t held = 0;
        const auto lines = sequenceLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Json entry = i < sequence_.size() ? sequence_[i] : Json::object();
            const double at = lines[i]["at"];
            double released = at;
            if (entry.value("end", "") == "hang") {
                released = std::numeric_limits<double>::infinity();
            }
            for (const char* delay : {"delay", "lastPieceDelay"}) {
                released = std::max(released, at + entry.value(delay, 0.0));
            }
            held += serviceClock_ < released && now() < at + 15 ? 1 : 0;
        }
        return held;
    }

    const double startedUptime_ = clock.uptime();
    Json script_ = Json::object();
    double serviceClock_ = 0;
    double askedAt_ = 0;
    StoredSession signedIn_;
    Json sequence_ = Json::array();
    std::size_t sequenceStart_ = 0;
    long tellers_ = 0;
};

TEST_F(RefreshSequenceTest, AnyAnswerWhoseOutcomeIsUnknownIsSentAgainWhileTheServiceTakesTheToken) {
    struct Sequence {
        std::string name;
        Json answers;  // then the service's own
        bool signedIn; // with the new session; else signed out and told
        double at;     // when the person hears
    };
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
    };
    for (const auto& s : sequences) {
        askWithRefreshes(s.answers);
        EXPECT_EQ(advanceInStepUntil([&] { return tokens_->count() > 0; }), s.at) << s.name;
        EXPECT_TRUE(testing::runMainUntil([] { return awaitedAnswers().empty(); }, 30))
            << s.name << ": the outcome ended the other requests";
        advanceInStepTo(30); // past every request's time limit
        if (s.signedIn) {
            expectSignedInWithTheNewSession(s.name);
        } else {
            expectSignedOutAndTold(s.name);
        }
        expectNoReplacedTokenPastTheWindow(s.name);
    }
}

TEST_F(RefreshSequenceTest, EveryEndingAndEveryRequestBesideAnotherTellsItsLine) {
    struct Sequence {
        std::string name;
        Json answers;
        std::vector<std::string> lines; // of the refresh, after "account/session: Supabase "
    };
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
        {"cut, held, held",
         Json::array({cut, heldAnswer, heldAnswer}),
         {"refresh is temporarily unavailable", "refresh outcome unknown (connection cut); sending it again",
          "refresh unanswered for 4 s; sending it again beside it", "refresh is temporarily unavailable",
          "refresh outcome unknown (held to the time limit); another request is still out",
          "refresh is temporarily unavailable",
          "refresh outcome unknown (held to the time limit); too late to send it again"}},
    };
    for (const auto& s : sequences) {
        const std::size_t before = logLines().size();
        askWithRefreshes(s.answers);
        advanceInStepTo(30);
        std::vector<std::string> told;
        const auto lines = logLines();
        for (auto line = lines.begin() + static_cast<long>(before); line != lines.end(); ++line) {
            if (line->starts_with("account/session: Supabase ")) {
                told.push_back(line->substr(std::string("account/session: Supabase ").size()));
            }
        }
        EXPECT_EQ(told, s.lines) << s.name;
        testing::Answers<Outcome> signedOut;
        account()->signOut(signedOut.collector());
        ASSERT_TRUE(signedOut.waitFor());
    }
}

TEST_F(RefreshSequenceTest, AnswersUnknownUntilTheServiceStopsTakingTheTokenLeaveItToTheOrdinaryRetry) {
    struct Sequence {
        std::string name;
        Json answers;
        double toldAt; // the person hears that the service is unavailable
        bool kept;     // by the retry a minute later, with the new session; else signed out and told
        double retriedAt;
    };
    const Sequence sequences[] = {
        {"cut each second", repeated(9, cut), 8, false, 68},
        {"429 each second: nothing rotated", repeated(9, statusAnswer(429)), 8, true, 68},
        {"a network's 401 page each second: nothing rotated, nobody signed out",
         repeated(9, foreignPage(401)), 8, true, 68},
        {"answers slower than the time limit", repeated(3, slowAnswer(16)), 23, false, 83},
    };
    for (const auto& s : sequences) {
        askWithRefreshes(s.answers);
        EXPECT_EQ(advanceInStepUntil([&] { return tokens_->count() > 0; }), s.toldAt) << s.name;
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{std::unexpected(Error::transportUnavailable)})
            << s.name;
        EXPECT_TRUE(account()->isSignedIn()) << s.name;
        const long rotated = logCount(rotatedLine);
        const long rejected = logCount(rejectedLine);
        EXPECT_EQ(advanceInStepUntil(
                      [&] { return logCount(rotatedLine) > rotated || logCount(rejectedLine) > rejected; }),
                  s.retriedAt)
            << s.name;
        EXPECT_EQ(account()->isSignedIn(), s.kept) << s.name;
        EXPECT_EQ(logCount(rejectedLine), rejected + (s.kept ? 0 : 1)) << s.name;
        if (s.kept) {
            expectNoReplacedTokenPastTheWindow(s.name);
            testing::Answers<Outcome> signedOut;
            account()->signOut(signedOut.collector());
            ASSERT_TRUE(signedOut.waitFor());
        } else {
            EXPECT_EQ(sequenceLines().back()["refreshTokenUse"], "reuseRefused")
                << s.name << ": nothing known in time, the token was replaced";
        }
    }
}

TEST_F(RefreshSequenceTest, ASessionThatGoesEndsEveryRequestOfItsRefresh) {
    for (const bool signsOut : {true, false}) {
        const std::string name = signsOut ? "signed out" : "signed in over it";
        askWithRefreshes(Json::array({heldAnswer, heldAnswer}));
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
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{std::unexpected(Error::authorizationFailed)})
            << name << ": told at once";
        EXPECT_TRUE(testing::runMainUntil([] { return awaitedAnswers().empty(); }, 30))
            << name << ": both requests ended";
        advanceInStepTo(30);
        EXPECT_EQ(sequenceLines().size(), 2u) << name << ": nothing more went";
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
