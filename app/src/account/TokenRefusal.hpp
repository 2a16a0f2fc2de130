#pragma once

#include <string_view>

namespace marlet {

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

} // namespace marlet
