/*
 * Finds the numbers in an answer that its source text lacks. Both texts pass through
 * normalizedNumbers, so a difference in spelling that it removes cannot make a number look new.
 * Nothing is kept between calls, and a pattern that fails to compile gives an empty list, the same
 * as no new numbers.
 */
#include "quick/QuickReplyCoordinator.hpp"

#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <set>

namespace marlet::QuickReplyCoordinator {
namespace {

// One digit, or digits with spaces, dots, commas, colons, slashes or hyphens between, and an English
// ordinal ending, not glued to a letter or digit on either side.
constexpr std::string_view numberPattern =
    R"((?i)(?<![\p{L}\p{N}])(?:\d[\d\s.,:/-]*\d|\d)(?:st|nd|rd|th)?(?![\p{L}\p{N}]))";

// Lower-casing comes first because the ordinal pattern knows only small letters: "1 000" becomes
// "1000" and "3RD" becomes "3". Dots and commas stay, so "1,000" and "1000" remain different
// tokens.
std::vector<std::u16string> normalizedNumbers(const platform::Regex& number, const platform::Regex& ordinal,
                                              std::string_view text) {
    std::vector<std::u16string> found;
    for (const auto& match : number.matches(platform::Text::toUtf16(text))) {
        auto token = platform::Text::lowercased(std::u16string_view(match.text()));
        std::erase(token, u' ');
        found.push_back(ordinal.replacingAll(token, u"").value_or(token));
    }
    return found;
}

} // namespace

std::vector<std::string> newNumbers(std::string_view result, std::string_view source) {
    const auto number = platform::Regex::compile(numberPattern);
    const auto ordinal = platform::Regex::compile("(st|nd|rd|th)$");
    if (!number || !ordinal) {
        return {};
    }
    const auto known = normalizedNumbers(*number, *ordinal, source);
    const std::set<std::u16string> sourceTokens(known.begin(), known.end());
    // The set drops repeats and sorts as text, so "10" comes before "9".
    std::set<std::string> fresh;
    for (const auto& token : normalizedNumbers(*number, *ordinal, result)) {
        if (!sourceTokens.contains(token)) {
            fresh.insert(platform::Text::toUtf8(token));
        }
    }
    return {fresh.begin(), fresh.end()};
}

} // namespace marlet::QuickReplyCoordinator
