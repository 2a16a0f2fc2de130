/*
 * Turns the raw body of a token answer into a StoredSession, or into one log line and nothing.
 * decodeTokenResponse passes the body to firstFault, which runs its checks in a fixed order, stops
 * at the first that fails and hands the decoded answer back through a reference. Only after it
 * reports no fault are the optional fields read without a test. The token, UUID and e-mail rules
 * are public functions, so other code can hold a session to the same forms.
 */
#include "account/TokenResponseChecks.hpp"

#include "account/TokenEndpointRecords.hpp"
#include "common/Log.hpp"
#include "platform/foundation/InternetDateTime.hpp"
#include "platform/foundation/Text.hpp"

#include <charconv>
#include <cmath>

namespace marlet::TokenResponseChecks {
namespace {

using platform::Text;

// Empty text passes, since there is nothing to walk; isAcceptableToken therefore tests for
// emptiness itself, and an e-mail address fails on its missing "@".
bool hasNoBlankCharacter(std::string_view text) {
    for (const auto& character : Text::graphemes(text)) {
        if (Text::beginsWithWhitespace(character) || Text::isLineBreak(std::string_view(character))) {
            return false;
        }
    }
    return true;
}

// A double as the system's default description writes it: the shortest digits that read back, a
// whole value with ".0", and exponents beyond 1e16 and below 1e-4 ("1e+16", "5e-05").
std::string doubleDescription(double value) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero is left out of the small range, so it is written "0.0" and not with an exponent. 86401
    // is written in fixed form as "86401" and gets its ".0" below.
    const bool scientific = magnitude >= 1e16 || (magnitude != 0 && magnitude < 1e-4);
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      scientific ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text = error == std::errc() ? std::string(buffer, end) : std::to_string(value);
    if (!scientific && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

// The description of a body that does not decode: its top-level keys, or "not-an-object".
std::string keysOf(const std::string& body) {
    // With exceptions off, malformed text parses to a discarded value, which is no object either,
    // so broken JSON and a JSON array share one answer.
    const auto json = platform::Json::parse(body, nullptr, false);
    if (!json.is_object()) {
        return "not-an-object";
    }
    std::string keys;
    for (const auto& [key, value] : json.items()) {
        // Names without their values, because a value here could be a token and the result goes to
        // the log.
        keys += (keys.empty() ? "" : ",") + key;
    }
    return keys;
}

bool isInternetDateTime(std::string_view text) {
    using platform::InternetDateTime::Fraction;
    return platform::InternetDateTime::parse(text, Fraction::required) ||
           platform::InternetDateTime::parse(text, Fraction::none);
}

// The first check the answer fails, as the end of its log line; none when it passes them all.
std::optional<std::string> firstFault(const std::optional<std::string>& body,
                                      std::optional<TokenResponse>& response) {
    if (!body) {
        return ": Supabase token response had no body";
    }
    // Measured before parsing, so an oversized body never reaches the JSON parser; exactly 65536
    // bytes still pass.
    if (body->size() > bodyLimit) {
        return ": Supabase token response exceeded the size limit";
    }
    response = TokenResponse::decoded(platform::Json::parse(*body, nullptr, false));
    if (!response) {
        return ": Supabase token response could not be decoded (keys: " + keysOf(*body) + ")";
    }
    if (Text::lowercased(response->tokenType) != "bearer") {
        return ": Supabase token response used an unsupported token type";
    }
    if (!isAcceptableToken(response->accessToken, accessTokenLimit)) {
        return ": Supabase access token length was rejected (" +
               std::to_string(response->accessToken.size()) + " bytes)";
    }
    if (!isAcceptableToken(response->refreshToken, refreshTokenLimit)) {
        return ": Supabase refresh token length was rejected (" +
               std::to_string(response->refreshToken.size()) + " bytes)";
    }
    // The negated comparison refuses NaN along with zero and negative lifetimes; 86400 itself is
    // accepted.
    if (!(response->expiresIn > 0) || response->expiresIn > longestLifetime) {
        return ": Supabase token lifetime was rejected (" + doubleDescription(response->expiresIn) +
               " seconds)";
    }
    if (!canonicalUUID(response->user.id)) {
        return ": Supabase user ID was not a canonical UUID";
    }
    // Checked in the trimmed form that the session will hold: blanks around the address are
    // forgiven, one inside it is not.
    if (!response->user.email || !isAcceptableEmail(Text::trimmed(std::string_view(*response->user.email)))) {
        return ": Supabase user email was missing or invalid";
    }
    // An absent creation time passes; one that is present must parse, with or without fractional
    // seconds.
    if (response->user.createdAt && !isInternetDateTime(*response->user.createdAt)) {
        return ": Supabase account creation timestamp was invalid";
    }
    return std::nullopt;
}

} // namespace

bool isAcceptableToken(std::string_view text, std::size_t byteLimit) {
    return !text.empty() && text.size() <= byteLimit && hasNoBlankCharacter(text);
}

std::optional<std::string> canonicalUUID(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::string lower(text);
    for (std::size_t at = 0; at < lower.size(); ++at) {
        const bool hyphen = at == 8 || at == 13 || at == 18 || at == 23;
        char& c = lower[at];
        // Folding comes before the hexadecimal test, which knows lower case only: "4F6B" becomes
        // "4f6b", while a "G" stays as it is and fails.
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (hyphen ? c != '-' : !hex) {
            return std::nullopt;
        }
    }
    return lower;
}

bool isAcceptableEmail(std::string_view text) {
    return text.size() <= emailLimit && text.find('@') != std::string_view::npos && hasNoBlankCharacter(text);
}

std::optional<StoredSession> decodeTokenResponse(const std::optional<std::string>& body,
                                                 std::string_view label, platform::Date now) {
    std::optional<TokenResponse> response;
    if (auto fault = firstFault(body, response)) {
        Log::write("account/" + std::string(label) + *fault);
        return std::nullopt;
    }
    // The three dereferences rest on firstFault having found an answer, a canonical id and an
    // e-mail address; dropping one of those checks makes the matching read here undefined.
    return StoredSession{response->accessToken, response->refreshToken,
                         (now + response->expiresIn).sinceReference, *canonicalUUID(response->user.id),
                         std::string(Text::trimmed(std::string_view(*response->user.email)))};
}

} // namespace marlet::TokenResponseChecks
