#pragma once

#include "platform/foundation/Json.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The token endpoint's answer. Keys it does not name are ignored.
struct TokenResponse {
    struct User {
        std::string id;
        std::optional<std::string> email;     // absent or null: none
        std::optional<std::string> createdAt; // "created_at"
    };

    std::string accessToken;
    std::string refreshToken;
    double expiresIn = 0; // any JSON number
    std::string tokenType;
    User user;

    // None unless `json` is an object with the five keys of their types, and "user" one with an "id".
    static std::optional<TokenResponse> decoded(const platform::Json& json);
};

// The account service's own refusal, in each shape it answers with: the OAuth one, {"error":
// "invalid_grant", "error_description": ...}, its own, {"code": 400, "error_code":
// "refresh_token_already_used", "msg": ...}, and its functions gateway's, {"code": 401, "message":
// "Invalid JWT"} or {"code": "UNAUTHORIZED_INVALID_JWT_FORMAT", ...}. Whatever else stands in its
// place (a proxy's or a gateway's page, a network's sign-in, an empty body, another JSON) is not the
// service's word, whatever its status: every answer of the service is read for a refusal here.
struct TokenRefusal {
    // Whether `body` says the refresh token, or the session it belongs to, is no good.
    static bool refusesRefreshToken(std::string_view body);
    // Whether `body` says the access token a request carried, or its session or user, is no good.
    static bool refusesAccessToken(std::string_view body);
    // Whether `body` says the authorization code of a sign-in, or its verifier, is no good.
    static bool refusesAuthorizationCode(std::string_view body);
};

// The body of the authorization-code exchange: exactly "auth_code" and "code_verifier".
struct PKCEGrant {
    std::string authCode;
    std::string codeVerifier;
    std::string encoded() const;
};

// The body of a refresh: exactly "refresh_token".
struct RefreshGrant {
    std::string refreshToken;
    std::string encoded() const;
};

} // namespace marlet
