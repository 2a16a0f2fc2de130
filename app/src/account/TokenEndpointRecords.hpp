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
