#pragma once

#include "platform/foundation/Text.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace marlet {

// The secrets a text holds in a shape their makers publish, with no key: services' keys and tokens by
// their prefixes (OpenAI's "sk-", GitHub's "ghp_", AWS's "AKIA", Slack's "xoxb-", Google's "AIza", a JSON
// Web Token), and a payment card's number (13 to 19 digits, one blank or hyphen apart at the most, four in
// the first group, that pass the Luhn check); and the marks of a private key's block, PGP's among them.
namespace PublishedSecrets {

struct KeyShape {
    std::u16string_view prefix;
    std::u16string_view extraUnits; // besides A-Z, a-z, 0-9
    bool lettersLowercase;          // a-z may stand in it
    std::size_t least;
    std::size_t most; // 0: no end
};
inline constexpr KeyShape keyShapes[] = {
    {u"sk-", u"_-", true, 20, 0},   {u"ghp_", u"", true, 20, 0},   {u"gho_", u"", true, 20, 0},
    {u"ghu_", u"", true, 20, 0},    {u"ghs_", u"", true, 20, 0},   {u"ghr_", u"", true, 20, 0},
    {u"AKIA", u"", false, 16, 16},  {u"xoxb-", u"-", true, 10, 0}, {u"xoxa-", u"-", true, 10, 0},
    {u"xoxp-", u"-", true, 10, 0},  {u"xoxr-", u"-", true, 10, 0}, {u"xoxs-", u"-", true, 10, 0},
    {u"AIza", u"_-", true, 35, 35},
};
// A JSON Web Token: "eyJ" and three parts of eight or more, dots between.
inline constexpr std::u16string_view webTokenPrefix = u"eyJ";
inline constexpr std::size_t webTokenPart = 8;

std::vector<platform::Utf16Range> find(std::u16string_view text);

// The mark a private key's block begins with at `at` (its end), and the first mark that ends one from
// `from` on.
std::optional<std::size_t> privateKeyBeginAt(std::u16string_view text, std::size_t at);
std::optional<platform::Utf16Range> privateKeyEnd(std::u16string_view text, std::size_t from);

} // namespace PublishedSecrets
} // namespace marlet
