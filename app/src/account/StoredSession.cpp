/*
 * Writes a session as JSON text and reads it back, giving none instead of a partly filled session.
 */
#include "account/StoredSession.hpp"

#include "platform/foundation/Json.hpp"

#include <cmath>

namespace marlet {

std::optional<std::string> StoredSession::encoded() const {
    // Checked first because the dump below would not throw on NaN or infinity: it writes null,
    // which could not be read back as an expiry.
    if (!std::isfinite(expiresAt)) {
        return std::nullopt;
    }
    try {
        return platform::Json{{"access_token", accessToken},
                              {"refresh_token", refreshToken},
                              {"expires_at", expiresAt},
                              {"user_id", userID},
                              {"email", email}}
            .dump();
    } catch (const platform::Json::exception&) {
        return std::nullopt; // text that is not UTF-8
    }
}

std::optional<StoredSession> StoredSession::decoded(std::string_view bytes) {
    // With false as the last argument, malformed text gives a discarded value instead of an
    // exception.
    const auto json = platform::Json::parse(bytes, nullptr, false);
    const auto text = [&](const char* key) { return platform::jsonString(json, key); };
    const auto accessToken = text("access_token");
    const auto refreshToken = text("refresh_token");
    const auto expiresAt = platform::jsonDouble(json, "expires_at");
    const auto userID = text("user_id");
    const auto email = text("email");
    if (!accessToken || !refreshToken || !expiresAt || !userID || !email) {
        return std::nullopt;
    }
    // Filled by position, so the order must follow the struct's declaration; two swapped strings
    // would still compile.
    return StoredSession{*accessToken, *refreshToken, *expiresAt, *userID, *email};
}

} // namespace marlet
