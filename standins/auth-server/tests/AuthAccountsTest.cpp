/*
 * Exercises AuthAccounts directly, without HTTP or a script, by passing it queries, JSON bodies
 * and Authorization values and reading the JSON answers. Most tests walk the same path: authorize
 * yields a code, the code and its verifier yield a session, and the session's tokens are then
 * refreshed, logged out, expired or used for deletion. Time is a plain number handed to each
 * refresh, so the reuse interval is tested without waiting.
 */
#include "standins/auth-server/src/AuthAccounts.hpp"

#include "standins/auth-server/src/AuthSecrets.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::auth {
namespace {

using Json = nlohmann::json;

const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const Json user = {{"id", "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13"}, {"email", "a@example.com"}};

// An answer carries its body as JSON text inside a JSON value, so reading a field of it takes a
// second parse.
Json body(const Json& answer) {
    return Json::parse(answer["body"].get<std::string>());
}

// Each test gets a new fixture, and with it fresh accounts and a clock at 1000 that moves only
// when the test adds to it.
class AuthAccountsTest : public ::testing::Test {
protected:
    AuthAccounts accounts;
    double now = 1000; // the service's clock, in seconds

    AuthAccounts::Query authorizeQuery(const std::string& challenge) {
        return {{"provider", "google"},
                {"redirect_to", "marlet://auth/callback"},
                {"code_challenge", challenge},
                {"code_challenge_method", "s256"}};
    }
    // A code handed out for the verifier's challenge.
    std::string code() {
        const Json answer = accounts.authorize(authorizeQuery(base64url(sha256(verifier))));
        const std::string location = answer["headers"]["Location"];
        // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(location.starts_with("marlet://auth/callback?code=")) << location;
        return location.substr(location.find('=') + 1);
    }
    Json exchange(const std::string& code, const std::string& verifierSent) {
        return accounts.exchangeCode(Json{{"auth_code", code}, {"code_verifier", verifierSent}}.dump(), user,
                                     3600);
    }
    Json refresh(const std::string& token) {
        // A lifetime of 60 against the 3600 of a sign-in shows in "expires_in" which call a
        // session came from.
        return accounts.refresh(Json{{"refresh_token", token}}.dump(), 60, now);
    }
};

TEST_F(AuthAccountsTest, TheChallengeOfTheRfcVectorTakesItsVerifier) {
    // The 32-byte digest encodes to 43 characters without padding, the length the challenges below
    // are built around.
    EXPECT_EQ(base64url(sha256(verifier)), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST_F(AuthAccountsTest, AuthorizeRefusesAnyButTheFourRightItems) {
    const std::string challenge(43, 'a');
    // Gives the valid query with one item changed, left out when the value is empty, or added when
    // the name is new. The old item is erased first so that the new value stands alone.
    auto withItem = [&](const std::string& name, const std::string& value) {
        auto query = authorizeQuery(challenge);
        query.erase(name);
        if (!value.empty()) {
            query.emplace(name, value);
        }
        return query;
    };
    // Each query differs from the valid one in a single item, so a refusal can be traced to that
    // item. The two bad challenges are one character short and of the right length with a
    // character outside the alphabet.
    const AuthAccounts::Query refused[] = {
        withItem("provider", "github"),
        withItem("provider", ""),
        withItem("code_challenge", std::string(42, 'a')),
        withItem("code_challenge", std::string(42, 'a') + "="),
        withItem("code_challenge_method", "plain"),
        withItem("extra", "1"),
    };
    for (const auto& query : refused) {
        const Json answer = accounts.authorize(query);
        // A refusal is a redirect as well, so the status alone does not tell it from success; the
        // error in the Location does.
        EXPECT_EQ(answer["status"], 302);
        EXPECT_TRUE(
            answer["headers"]["Location"].get<std::string>().starts_with("marlet://auth/callback?error="));
    }
    EXPECT_EQ(accounts.authorize(withItem("redirect_to", ""))["status"], 400) << "nowhere to send the error";
    EXPECT_EQ(accounts.authorize(withItem("code_challenge_method", "S256"))["status"], 302);
}

TEST_F(AuthAccountsTest, ACodeGoesOnceAndOnlyWithItsVerifier) {
    const std::string first = code();
    EXPECT_EQ(exchange(first, verifier + "x")["status"], 400);
    EXPECT_EQ(exchange(first, verifier)["status"], 400) << "used up by the failed attempt";
    const std::string second = code();
    EXPECT_NE(second, first);
    const Json answer = exchange(second, verifier);
    ASSERT_EQ(answer["status"], 200);
    EXPECT_EQ(body(answer)["user"], user);
    EXPECT_EQ(body(answer)["expires_in"], 3600);
    EXPECT_EQ(body(answer)["token_type"], "bearer");
    EXPECT_EQ(exchange(second, verifier)["status"], 400);
    EXPECT_EQ(exchange("unknown", verifier)["status"], 400);
    // Valid JSON that is not an object is refused like a bad code.
    EXPECT_EQ(accounts.exchangeCode("[]", user, 3600)["status"], 400);
}

TEST_F(AuthAccountsTest, ARefreshRotatesBothTokensAndTheOldOneIsDeadAfterTheReuseInterval) {
    const Json signedIn = body(exchange(code(), verifier));
    const Json rotated = refresh(signedIn["refresh_token"]);
    ASSERT_EQ(rotated["status"], 200);
    EXPECT_EQ(rotated["refreshTokenUse"], "rotated");
    EXPECT_NE(body(rotated)["refresh_token"], signedIn["refresh_token"]);
    EXPECT_NE(body(rotated)["access_token"], signedIn["access_token"]);
    EXPECT_EQ(body(rotated)["expires_in"], 60);
    // The interval excludes its end: the rotation was at 1000, and at 1010 the old token is
    // already refused, while the next test still reuses one at 1009.5.
    now += 10;
    const Json late = refresh(signedIn["refresh_token"]);
    EXPECT_EQ(late["status"], 400) << "rotated";
    EXPECT_EQ(late["refreshTokenUse"], "reuseRefused");
    EXPECT_EQ(accounts.logout("Bearer " + signedIn["access_token"].get<std::string>())["status"], 401)
        << "the old access token went with its rotation";
    EXPECT_EQ(accounts.logout("Bearer " + body(rotated)["access_token"].get<std::string>())["status"], 204);
    // This token was current and never replaced, so after the logout its use is "refused", not
    // "reuseRefused".
    const Json revoked = refresh(body(rotated)["refresh_token"]);
    EXPECT_EQ(revoked["status"], 400) << "revoked";
    EXPECT_EQ(revoked["refreshTokenUse"], "refused");
}

TEST_F(AuthAccountsTest, TheReplacedRefreshTokenGetsTheSameSessionAgainForTenSeconds) {
    const Json signedIn = body(exchange(code(), verifier));
    const Json rotated = refresh(signedIn["refresh_token"]);
    now += 9.5;
    const Json again = refresh(signedIn["refresh_token"]);
    ASSERT_EQ(again["status"], 200);
    EXPECT_EQ(again["refreshTokenUse"], "reused");
    EXPECT_EQ(body(again), body(rotated)) << "the session that rotation handed out";
    EXPECT_EQ(refresh(signedIn["refresh_token"])["status"], 200) << "as often as it comes within the time";

    // A second rotation makes the first rotation's token the replaced one. The sign-in token is
    // now two steps back and is refused, although only 9.5 seconds have passed since it was
    // replaced.
    const Json next = refresh(body(rotated)["refresh_token"]);
    ASSERT_EQ(next["refreshTokenUse"], "rotated") << "the session goes on from the reused answer";
    EXPECT_EQ(refresh(signedIn["refresh_token"])["refreshTokenUse"], "refused")
        << "only the token the last rotation replaced";
    EXPECT_EQ(refresh(body(rotated)["refresh_token"])["refreshTokenUse"], "reused");
    (void)exchange(code(), verifier); // a session that replaced no refresh token yet
    // An empty token must not pass for the replaced token of a session that has none.
    EXPECT_EQ(refresh("")["refreshTokenUse"], "refused");

    ASSERT_EQ(accounts.logout("Bearer " + body(next)["access_token"].get<std::string>())["status"], 204);
    EXPECT_EQ(refresh(body(rotated)["refresh_token"])["refreshTokenUse"], "refused")
        << "a revoked session is not taken again";
}

TEST_F(AuthAccountsTest, DeletionWantsALiveBearerARegionAndAnEmptyObject) {
    const Json signedIn = body(exchange(code(), verifier));
    // A second session of the same user, there to show that deletion reaches beyond the session
    // whose token asks for it.
    const Json other = body(exchange(code(), verifier));
    const std::string bearer = "Bearer " + signedIn["access_token"].get<std::string>();
    // Each of these calls spoils one part of the good call below. That call uses the same bearer,
    // so it also shows that the refusals left the session alive.
    EXPECT_EQ(accounts.deleteAccount(bearer, "", "{}")["status"], 401);
    EXPECT_EQ(accounts.deleteAccount(bearer, "eu-west-1", R"({"a":1})")["status"], 401);
    EXPECT_EQ(accounts.deleteAccount("Bearer nope", "eu-west-1", "{}")["status"], 401);
    EXPECT_EQ(accounts.deleteAccount(signedIn["access_token"], "eu-west-1", "{}")["status"], 401)
        << "no Bearer";
    const Json deleted = accounts.deleteAccount(bearer, "eu-west-1", "{}");
    ASSERT_EQ(deleted["status"], 200);
    EXPECT_EQ(body(deleted), (Json{{"deleted", true}}));
    EXPECT_EQ(refresh(other["refresh_token"])["status"], 400) << "every session of the person went";
}

TEST_F(AuthAccountsTest, RevokingAndExpiringReachEverySession) {
    const Json first = body(exchange(code(), verifier));
    accounts.expireAllAccessTokens();
    const std::string bearer = "Bearer " + first["access_token"].get<std::string>();
    EXPECT_EQ(accounts.deleteAccount(bearer, "eu-west-1", "{}")["status"], 401) << "expired";
    // The rotation gives a fresh refresh token after the expiry, so the refusal at the end comes
    // from the revocation and not from an old token.
    const Json rotated = refresh(first["refresh_token"]);
    ASSERT_EQ(rotated["status"], 200) << "an expired access token does not end the session";
    accounts.revokeAllSessions();
    EXPECT_EQ(refresh(body(rotated)["refresh_token"])["status"], 400);
}

} // namespace
} // namespace marlet::standins::auth
