/*
 * Reads the token endpoint's answer into a record and writes the JSON bodies of the two grants.
 * Reading is all or nothing: a required field that is missing or of the wrong type gives none.
 */
#include "account/TokenEndpointRecords.hpp"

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

std::optional<TokenResponse> TokenResponse::decoded(const platform::Json& json) {
    const auto accessToken = platform::jsonString(json, "access_token");
    const auto refreshToken = platform::jsonString(json, "refresh_token");
    const auto expiresIn = platform::jsonDouble(json, "expires_in");
    const auto tokenType = platform::jsonString(json, "token_type");
    const platform::Json* user = platform::jsonObject(json, "user");
    const auto id = user ? platform::jsonString(*user, "id") : std::nullopt;
    // A missing "user" leaves the id empty, so passing this check also proves the pointer is not
    // null for the reads below.
    if (!accessToken || !refreshToken || !expiresIn || !tokenType || !id) {
        return std::nullopt;
    }
    TokenResponse response{*accessToken, *refreshToken, *expiresIn, *tokenType, {*id, {}, {}}};
    // An "email" of null is accepted as none, while an "email" of 5 rejects the whole answer.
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
    // The inner braces make a key and value pair, and so an object; a single pair of braces would
    // give an array of two strings.
    return platform::Json{{"refresh_token", refreshToken}}.dump();
}

} // namespace marlet
