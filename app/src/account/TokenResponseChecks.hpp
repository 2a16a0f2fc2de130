#pragma once

#include "account/StoredSession.hpp"
#include "platform/runtime/Date.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What the account accepts of the authentication service: the checks every token answer passes
// before anything is stored, and the forms of a token, a user id and an e-mail address, which a
// session read back from its Keychain item must hold too. Pure, but for the log line of a refusal.
namespace TokenResponseChecks {

inline constexpr std::size_t bodyLimit = 65536;
inline constexpr std::size_t accessTokenLimit = 16384;
inline constexpr std::size_t refreshTokenLimit = 4096;
inline constexpr std::size_t emailLimit = 320;
inline constexpr double longestLifetime = 86400;

// 1 to `byteLimit` UTF-8 bytes, no character (a grapheme) that begins with white space or a line
// break.
bool isAcceptableToken(std::string_view text, std::size_t byteLimit);
// The lower-case form of a UUID written 8-4-4-4-12 in hexadecimal of either case; none for any other
// form (braces, no hyphens, spaces around).
std::optional<std::string> canonicalUUID(std::string_view text);
// At most 320 bytes with an "@" and no white space or line break; nothing else is examined.
bool isAcceptableEmail(std::string_view text);

// The session a token answer gives, its expiry `now` plus its lifetime, or none after one log line
// "account/<label>: ..." naming the first check it failed. No token, address or id is logged.
// `label` is "OAuth" for the code exchange and "refresh" for a refresh.
std::optional<StoredSession> decodeTokenResponse(const std::optional<std::string>& body,
                                                 std::string_view label, platform::Date now);

} // namespace TokenResponseChecks
} // namespace marlet
