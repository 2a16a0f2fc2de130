#include "account/TokenEndpointRecords.hpp"

#include <algorithm>
#include <span>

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

// The service's words in an answer that is a JSON object: the OAuth "error", its own "error_code",
// and its functions gateway's "code", a status or a code of words.
struct ServiceWords {
    std::optional<std::string> oauthError;
    std::optional<std::string> code;
    std::optional<std::int64_t> gatewayStatus;
    std::optional<std::string> gatewayCode;
};

std::optional<ServiceWords> serviceWords(std::string_view body) {
    const auto json = platform::parseJson(body); // of another shape than an object, it names nothing
    if (!json) {
        return std::nullopt;
    }
    return ServiceWords{platform::jsonString(*json, "error"), platform::jsonString(*json, "error_code"),
                        platform::jsonInt(*json, "code"), platform::jsonString(*json, "code")};
}

bool isOneOf(const std::optional<std::string>& code, std::span<const std::string_view> codes) {
    return code && std::ranges::find(codes, *code) != codes.end();
}

// The service's codes for a session that ended, or a user that is gone or barred.
constexpr std::string_view endedSessions[] = {"session_not_found", "session_expired", "user_not_found",
                                              "user_banned"};

} // namespace

bool TokenRefusal::refusesRefreshToken(std::string_view body) {
    // The service's codes for a refresh token that is unknown, was replaced longer ago than it takes
    // a replaced one, whose session ended, or whose user is gone or barred.
    static constexpr std::string_view refusals[] = {"refresh_token_not_found", "refresh_token_already_used"};
    const auto words = serviceWords(body);
    return words && (words->oauthError == "invalid_grant" || isOneOf(words->code, refusals) ||
                     isOneOf(words->code, endedSessions));
}

bool TokenRefusal::refusesAccessToken(std::string_view body) {
    static constexpr std::string_view refusals[] = {"bad_jwt", "no_authorization"};
    const auto words = serviceWords(body);
    if (!words) {
        return false;
    }
    // The functions gateway checks the token before a function runs.
    const bool gateway = words->gatewayStatus == 401 ||
                         (words->gatewayCode && words->gatewayCode->starts_with("UNAUTHORIZED"));
    return gateway || words->oauthError == "invalid_token" || isOneOf(words->code, refusals) ||
           isOneOf(words->code, endedSessions);
}

bool TokenRefusal::refusesAuthorizationCode(std::string_view body) {
    static constexpr std::string_view refusals[] = {
        "flow_state_not_found", "flow_state_expired", "bad_code_verifier", "bad_oauth_callback",
        "bad_oauth_state",      "provider_disabled",  "signup_disabled",   "user_banned"};
    const auto words = serviceWords(body);
    return words && (words->oauthError == "invalid_grant" || isOneOf(words->code, refusals));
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
