#include "standins/auth-server/src/AuthAccounts.hpp"

#include "standins/auth-server/src/AuthSecrets.hpp"

#include <algorithm>

namespace marlet::standins::auth {
namespace {

using Json = nlohmann::json;

Json answer(int status, const Json& body) {
    return {{"status", status}, {"contentType", "application/json"}, {"body", body.dump()}};
}

Json refusal(int status, const std::string& error, const std::string& description) {
    return answer(status, {{"error", error}, {"error_description", description}});
}

// A refresh's answer, with what the service made of the refresh token it was sent.
Json withUse(Json answer, const std::string& use) {
    answer["refreshTokenUse"] = use;
    return answer;
}

Json redirect(const std::string& to) {
    return {{"status", 302}, {"contentType", "text/plain"}, {"headers", {{"Location", to}}}, {"body", ""}};
}

std::string withItem(const std::string& address, const std::string& item) {
    return address + (address.find('?') == std::string::npos ? "?" : "&") + item;
}

std::string single(const AuthAccounts::Query& query, const std::string& name) {
    return query.count(name) == 1 ? query.find(name)->second : std::string();
}

bool isBase64url(const std::string& text) {
    return std::ranges::all_of(text, [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// The string fields of a JSON object body; none when it is not one or a field is missing.
std::optional<std::vector<std::string>> stringFields(const std::string& body,
                                                     const std::vector<std::string>& names) {
    const Json parsed = Json::parse(body, nullptr, false);
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    std::vector<std::string> values;
    for (const auto& name : names) {
        if (!parsed.contains(name) || !parsed[name].is_string()) {
            return std::nullopt;
        }
        values.push_back(parsed[name].get<std::string>());
    }
    return values;
}

std::string bearerToken(const std::string& authorization) {
    return authorization.starts_with("Bearer ") ? authorization.substr(7) : std::string();
}

} // namespace

Json AuthAccounts::authorize(const Query& query) {
    const std::string redirectTo = single(query, "redirect_to");
    const std::string challenge = single(query, "code_challenge");
    std::string method = single(query, "code_challenge_method");
    std::ranges::transform(method, method.begin(), [](unsigned char c) { return std::tolower(c); });
    if (redirectTo.find("://") == std::string::npos || redirectTo.find('#') != std::string::npos) {
        return refusal(400, "invalid_request", "redirect_to is not an address");
    }
    if (query.size() != 4 || single(query, "provider") != "google" || challenge.size() != 43 ||
        !isBase64url(challenge) || method != "s256") {
        return redirect(withItem(redirectTo, "error=invalid_request&error_description=bad+authorize+query"));
    }
    const std::string code = randomUUID();
    std::lock_guard lock(mutex_);
    challenges_[code] = challenge;
    return redirect(withItem(redirectTo, "code=" + code));
}

Json AuthAccounts::exchangeCode(const std::string& body, const Json& user, const Json& lifetime) {
    const auto fields = stringFields(body, {"auth_code", "code_verifier"});
    std::lock_guard lock(mutex_);
    const auto found = fields ? challenges_.find((*fields)[0]) : challenges_.end();
    if (found == challenges_.end()) {
        return refusal(400, "invalid_grant", "no such code");
    }
    const std::string challenge = found->second;
    challenges_.erase(found);
    if (base64url(sha256((*fields)[1])) != challenge) {
        return refusal(400, "invalid_grant", "the code verifier does not match the challenge");
    }
    Session session;
    session.user = user;
    session.userID = user.is_object() && user.contains("id") && user["id"].is_string()
                         ? user["id"].get<std::string>()
                         : std::string();
    session.accessToken = randomToken();
    session.refreshToken = randomToken();
    sessions_.push_back(session);
    return tokenAnswer(session, lifetime);
}

Json AuthAccounts::refresh(const std::string& body, const Json& lifetime, double now) {
    const auto fields = stringFields(body, {"refresh_token"});
    const std::string token = fields ? (*fields)[0] : std::string();
    std::lock_guard lock(mutex_);
    const auto liveWith = [&](std::string Session::*held) {
        return std::ranges::find_if(sessions_, [&](const Session& session) {
            return !token.empty() && session.state == Session::State::live && session.*held == token;
        });
    };
    if (auto current = liveWith(&Session::refreshToken); current != sessions_.end()) {
        current->previousRefreshToken = token;
        current->rotatedAt = now;
        current->accessToken = randomToken();
        current->refreshToken = randomToken();
        current->accessExpired = false;
        return withUse(tokenAnswer(*current, lifetime), "rotated");
    }
    if (auto rotated = liveWith(&Session::previousRefreshToken); rotated != sessions_.end()) {
        if (now - rotated->rotatedAt < reuseInterval) {
            return withUse(tokenAnswer(*rotated, lifetime), "reused");
        }
        return withUse(refusal(400, "invalid_grant", "Invalid Refresh Token: Already Used"), "reuseRefused");
    }
    return withUse(refusal(400, "invalid_grant", "Invalid Refresh Token"), "refused");
}

Json AuthAccounts::logout(const std::string& authorization) {
    std::lock_guard lock(mutex_);
    Session* session = sessionWithAccessToken(authorization);
    if (!session) {
        return refusal(401, "unauthorized", "no session of that token");
    }
    session->state = Session::State::revoked;
    return {{"status", 204}, {"contentType", "text/plain"}, {"body", ""}};
}

Json AuthAccounts::deleteAccount(const std::string& authorization, const std::string& region,
                                 const std::string& body) {
    std::lock_guard lock(mutex_);
    Session* session = sessionWithAccessToken(authorization);
    if (!session || session->accessExpired || region.empty() ||
        Json::parse(body, nullptr, false) != Json::object()) {
        // As the functions gateway refuses a token before the function runs.
        return answer(401, {{"code", 401}, {"message", "Invalid JWT"}});
    }
    const std::string userID = session->userID;
    for (auto& other : sessions_) {
        if (other.userID == userID) {
            other.state = Session::State::deleted;
        }
    }
    return answer(200, {{"deleted", true}});
}

void AuthAccounts::revokeAllSessions() {
    std::lock_guard lock(mutex_);
    for (auto& session : sessions_) {
        if (session.state == Session::State::live) {
            session.state = Session::State::revoked;
        }
    }
}

void AuthAccounts::expireAllAccessTokens() {
    std::lock_guard lock(mutex_);
    for (auto& session : sessions_) {
        session.accessExpired = true;
    }
}

Json AuthAccounts::tokenAnswer(const Session& session, const Json& lifetime) const {
    return answer(200, {{"access_token", session.accessToken},
                        {"token_type", "bearer"},
                        {"expires_in", lifetime},
                        {"refresh_token", session.refreshToken},
                        {"user", session.user}});
}

AuthAccounts::Session* AuthAccounts::sessionWithAccessToken(const std::string& authorization) {
    const std::string token = bearerToken(authorization);
    auto found = std::ranges::find_if(sessions_, [&](const Session& session) {
        return !token.empty() && session.state == Session::State::live && session.accessToken == token;
    });
    return found == sessions_.end() ? nullptr : &*found;
}

} // namespace marlet::standins::auth
