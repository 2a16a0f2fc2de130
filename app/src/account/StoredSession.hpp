#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The account session as its Keychain item holds it: one compact JSON object with the five keys
// "access_token", "refresh_token", "expires_at" (seconds since 2001-01-01 UTC, possibly fractional),
// "user_id" and "email".
struct StoredSession {
    std::string accessToken;
    std::string refreshToken;
    double expiresAt = 0;
    std::string userID;
    std::string email;

    bool operator==(const StoredSession&) const = default;

    // None when the expiry is not a finite number, which JSON cannot carry, or a text is not UTF-8.
    std::optional<std::string> encoded() const;
    // None unless the bytes are a JSON object with all five keys of their types; other keys are
    // ignored.
    static std::optional<StoredSession> decoded(std::string_view bytes);
};

} // namespace marlet
