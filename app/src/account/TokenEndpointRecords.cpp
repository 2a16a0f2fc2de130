#include "account/TokenEndpointRecords.hpp"

#include <algorithm>

namespace marlet {
namespace {

// An optional text: absent or null gives none; any other type makes the record unreadable.
bool readOptionalText(const platform::Json& object, const char* key, std::optional<std::string>& into) {
    const platform::Json* value = platform::jsonMember(object, key);
    if (!value || value->is_null()) {
        return true;
    }
    if (!value->is_string()) {
        return false;
    }
    into = value->get<std::string>();
    return true;
}

} // namespace

bool TokenRefusal::refusesRefreshToken(std::string_view body) {
    // The service's codes for a refresh token that is unknown, was replaced longer ago than it takes
    // a replaced one, whose session ended, or whose user is gone or barred.
    static constexpr std::string_view refusals[] = {"refresh_token_not_found", "refresh_token_already_used",
                                                    "session_not_found",       "session_expired",
                                                    "user_not_found",          "user_banned"};
    const auto json = platform::parseJson(body); // of another shape than an object, it names nothing
    if (!json) {
        return false;
    }
    if (platform::jsonString(*json, "error") == "invalid_grant") {
        return true;
    }
    const auto code = platform::jsonString(*json, "error_code");
    return code && std::ranges::find(refusals, *code) != std::end(refusals);
}

std::optional<TokenResponse> TokenResponse::decoded(const platform::Json& json) {
    const auto accessToken = platform::jsonString(json, "access_token");
    const auto refreshToken = platform::jsonString(json, "refresh_token");
    const auto expiresIn = platform::jsonDouble(json, "expires_in");
    const auto tokenType = platform::jsonString(json, "token_type");
    const platform::Json* user = platform::jsonObject(json, "user");
    const auto id = user ? platform::jsonString(*user, "id") : std::nullopt;
    if (!accessToken || !refreshToken || !expiresIn || !tokenType || !id) {
        return std::nullopt;
    }
    TokenResponse response{*accessToken, *refreshToken, *expiresIn, *tokenType, {*id, {}, {}}};
    if (!readOptionalText(*user, "email", response.user.email) ||
        !readOptionalText(*user, "created_at", response.user.createdAt)) {
        return std::nullopt;
    }
    return response;
}

std::string PKCEGrant::encoded() const {
    return platform::Json{{"auth_code", authCode}, {"code_verifier", codeVerifier}}.dump();
}

std::string RefreshGrant::encoded() const {
    return platform::Json{{"refresh_token", refreshToken}}.dump();
}

} // namespace marlet
