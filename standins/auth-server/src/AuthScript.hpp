#pragma once

#include "standins/program/ScriptedAnswer.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace marlet::standins::auth {

// The JSON script the stand-in reads again for every request:
//
//   {"user": {"id": "<uuid>", "email": "...", "created_at": "..."}, "lifetime": 3600,
//    "revokeAllSessions": true, "expireAllAccessTokens": true, "clock": 12,
//    "answers": {"authorize" | "pkce" | "refresh" | "logout" | "delete-account": [<entry>, ...]}}
//
// The user and the lifetime go into token answers as they stand, so a script can make them wrong.
// The Nth request of a route since the script last changed (in more than its "clock") gets its Nth
// entry; once they run out, the route answers on its own.
// An entry with a "status", "body" or "filler" is a scripted answer in place of the route's own,
// which then neither happens nor changes anything, unless the entry says "afterOwn": true: the
// route's own answer then happens first (a refresh rotates the tokens) and the scripted one is sent
// in its place. Any other entry takes the route's own answer and puts its keys ("splitAt",
// "lastPieceAfter", "delay", "lastPieceDelay", "end", "headers", ...) in place of the own ones. While
// the flags are set, every request first revokes every session, or expires every access token.
// "clock" sets the service's clock, in seconds, which then stands until the script sets it again, so
// that a test moves it in step with its own; without it the service's clock is the real one.
class AuthScript {
public:
    using Json = nlohmann::json;

    static std::expected<AuthScript, std::string> parse(const std::string& json);

    const Json& user() const { return user_; }
    const Json& lifetime() const { return lifetime_; }
    bool revokesAllSessions() const { return revokeAllSessions_; }
    bool expiresAllAccessTokens() const { return expireAllAccessTokens_; }
    // The service's clock, in seconds.
    double now() const;

    // The answer to the `ordinal`th request of `route` (counted from 1); `own` makes the route's own
    // answer, and is called only when the entry takes it.
    std::expected<ScriptedAnswer, std::string> answerFor(const std::string& route, std::size_t ordinal,
                                                         const std::function<Json()>& own) const;

private:
    Json user_ = {{"id", "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13"},
                  {"email", "person@example.com"},
                  {"created_at", "2025-01-15T09:30:00Z"}};
    Json lifetime_ = 3600;
    bool revokeAllSessions_ = false;
    bool expireAllAccessTokens_ = false;
    std::optional<double> clock_;
    std::map<std::string, std::vector<Json>> answers_;
};

} // namespace marlet::standins::auth
