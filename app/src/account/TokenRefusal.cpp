#include "account/TokenRefusal.hpp"

#include "platform/foundation/Json.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

namespace marlet {
namespace {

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

} // namespace marlet
