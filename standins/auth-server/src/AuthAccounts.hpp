#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace marlet::standins::auth {

// What the stand-in authentication service knows and how it answers on its own: the codes it handed
// out with their challenges, the people and their sessions. Each operation gives its answer as a
// scripted answer entry ({"status", "contentType", "headers", "body"}) and changes the state as the
// service would. Any thread.
class AuthAccounts {
public:
    using Json = nlohmann::json;
    // A query's items by name; each name once.
    using Query = std::multimap<std::string, std::string>;

    // The browser's start: four items ("provider" google, an absolute "redirect_to", a 43-character
    // base64url "code_challenge", "code_challenge_method" s256) give 302 to redirect_to with a fresh
    // "code", whose challenge is kept; anything else gives 302 there with an "error", or 400 when
    // there is no address to go to.
    Json authorize(const Query& query);
    // {"auth_code", "code_verifier"}: a known, unused code whose challenge is base64url(SHA-256 of
    // the verifier) opens a session for `user` and answers 200 with `lifetime` as "expires_in"; else
    // 400. A code is used up by its first exchange, whatever its outcome.
    Json exchangeCode(const std::string& body, const Json& user, const Json& lifetime);
    // {"refresh_token"}: the current refresh token of a live session rotates both tokens (200). The
    // one it replaced is taken again for `reuseInterval` seconds after (`now`, in seconds of any
    // steady clock), answered with the session that rotation handed out, whose answer was perhaps
    // lost; after that, and for a revoked or deleted session's or any other body, 400. The answer
    // carries "refreshTokenUse": "rotated", "reused", "reuseRefused" or "refused".
    Json refresh(const std::string& body, const Json& lifetime, double now);
    // The session of the bearer's access token is revoked (204); an unknown token gets 401.
    Json logout(const std::string& authorization);
    // A live bearer, an "x-region" and the body {} delete the person and every session of theirs
    // (200 {"deleted":true}); anything else gets the functions gateway's 401 for a token it refuses.
    Json deleteAccount(const std::string& authorization, const std::string& region, const std::string& body);

    static constexpr double reuseInterval = 10;

    void revokeAllSessions();
    void expireAllAccessTokens();

private:
    struct Session {
        Json user;
        std::string userID;
        std::string accessToken;
        std::string refreshToken;
        std::string previousRefreshToken; // the one the last rotation replaced
        double rotatedAt = 0;
        bool accessExpired = false;
        enum class State { live, revoked, deleted } state = State::live;
    };

    Json tokenAnswer(const Session& session, const Json& lifetime) const;
    Session* sessionWithAccessToken(const std::string& authorization);

    std::mutex mutex_;
    std::map<std::string, std::string> challenges_; // unused code -> its challenge
    std::vector<Session> sessions_;
};

} // namespace marlet::standins::auth
