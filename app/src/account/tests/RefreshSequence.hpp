#pragma once

#include "account/tests/AuthServiceTest.hpp"
#include "account/tests/RefreshNetwork.hpp"
#include "platform/runtime/Platform.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// Answers of the service's refreshes, as a sequence's script gives them.
namespace refreshAnswers {

using platform::Json;

// The service rotates the tokens, and its answer never ends.
inline const Json heldAnswer = {{"end", "hang"}};
inline const Json invalidGrant = {
    {"status", 400}, {"body", R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})"}};

inline Json slowAnswer(double seconds) {
    return {{"delay", seconds}};
}
// `answer`, its whole held `seconds` on the service's clock.
inline Json delayed(Json answer, double seconds) {
    answer["delay"] = seconds;
    return answer;
}
inline Json statusAnswer(int code) {
    return {{"status", code}, {"body", R"({"message":"upstream"})"}};
}
// A page in front of the service with one of the statuses of its refusal, in place of its answer.
inline Json foreignPage(int code) {
    return {{"status", code},
            {"contentType", "text/html"},
            {"body", "<html><h1>Sign in to the network</h1></html>"}};
}
// The service rotates the tokens, and what reaches the app is `answer` in place of its own.
inline Json afterRotation(Json answer) {
    answer["afterOwn"] = true;
    return answer;
}
inline Json repeated(std::size_t count, const Json& answer) {
    return Json(std::vector<Json>(count, answer));
}

} // namespace refreshAnswers

// A person whose token is due asks for one, and the service answers the refreshes that reach it as a
// sequence of answers says, then on its own; the network before it (`network`) lets the requests
// through unless a test plans otherwise. The service's clock stands at the test's: both read seconds
// since the test began, and they move on together.
class RefreshSequence : public AuthServiceTest {
protected:
    using Json = platform::Json;

    void SetUp() override {
        AuthServiceTest::SetUp();
        auto services = MarletSupabaseAccount::liveServices();
        services.sendRefresh = network.before(services.sendRefresh);
        account_ = std::make_shared<MarletSupabaseAccount>(*MarletSupabaseConfiguration::current(), services);
    }
    void TearDown() override {
        account_.reset(); // before the platform it works on
        AuthServiceTest::TearDown();
    }

    // The person's account, whose refreshes cross `network`.
    const std::shared_ptr<MarletSupabaseAccount>& account() const { return account_; }
    Outcome signIn() { return AuthServiceTest::signIn(account_); }

    // Signed in afresh with a session a minute long; the refreshes answer as `sequence` says, in the
    // order they reach the service, with sessions of an hour, and a token is asked for now. The app
    // gives up on the answer of each of them `limits` seconds after it reached the service (the
    // time limit by default; less for one that reached it late).
    void askWithRefreshes(const Json& sequence, std::vector<double> limits = {}) {
        setScript({{"lifetime", 60}});
        ASSERT_EQ(signIn(), Outcome());
        signedIn_ = *storedItem();
        sequence_ = sequence;
        limits_ = std::move(limits);
        sequenceStart_ = auth.journalOf("refresh").size();
        askedAt_ = now();
        tellers_ = logCount(rejectedLine);
        setScript({{"lifetime", 3600}, {"answers", {{"refresh", sequence}}}});
        tokens_ = std::make_shared<Answers<TokenResult>>();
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
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{stored->accessToken}) << name;
        expectHoldingTheNewSession(name);
    }
    // Whatever the person heard, they hold a session the service rotated to and still knows.
    void expectHoldingTheNewSession(const std::string& name) {
        const auto stored = storedItem();
        ASSERT_TRUE(stored) << name;
        EXPECT_NE(stored->refreshToken, signedIn_.refreshToken) << name;
        EXPECT_EQ(logCount(rejectedLine), tellers_) << name;
        Answers<Outcome> signedOut;
        account()->signOut(signedOut.collector());
        ASSERT_TRUE(signedOut.waitFor()) << name;
        EXPECT_EQ(auth.journalOf("logout").back()["answer"]["status"], 204) << name << ": a live session";
    }
    void expectSignedOutAndTold(const std::string& name) {
        EXPECT_EQ(tokens_->all(), std::vector<TokenResult>{std::unexpected(Error::authorizationFailed)})
            << name;
        expectSignedOut(name);
    }
    // Whatever the person heard, the session is gone, and its end was logged once.
    void expectSignedOut(const std::string& name) {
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

    RefreshNetwork network;
    std::shared_ptr<Answers<TokenResult>> tokens_;

private:
    double now() const { return clock.uptime() - startedUptime_; }
    // Until the app awaits no answers but those the service holds; false after the ceiling.
    bool settle() const {
        const auto awaited = [] { return awaitedAnswers().size(); };
        if (runMainUntil([&] { return awaited() <= heldAnswers(); })) {
            return true;
        }
        std::string awaitedWhat;
        for (const auto& answer : awaitedAnswers()) {
            awaitedWhat += " [" + answer.what + "]";
        }
        std::string journal;
        for (const auto& line : sequenceLines()) {
            journal += " [at " + line["at"].dump() + ": " + line["answer"]["status"].dump() + "]";
        }
        ADD_FAILURE() << "the app awaits " << awaited() << " answers at " << now() << " s," << awaitedWhat
                      << "; the service holds " << heldAnswers() << " of its journal's" << journal;
        return false;
    }
    // The sequence's requests whose answers the service holds at its clock and the app still awaits
    // on its own: until its time limit, 15 s after it went (its limit after it reached the service).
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
            const double limit = i < limits_.size() ? limits_[i] : RefreshFlight::requestTimeLimit;
            held += serviceClock_ < released && now() < at + limit ? 1 : 0;
        }
        return held;
    }

    const double startedUptime_ = clock.uptime();
    Json script_ = Json::object();
    double serviceClock_ = 0;
    double askedAt_ = 0;
    StoredSession signedIn_;
    Json sequence_ = Json::array();
    std::vector<double> limits_;
    std::size_t sequenceStart_ = 0;
    long tellers_ = 0;
    std::shared_ptr<MarletSupabaseAccount> account_;
};

} // namespace marlet::testing
