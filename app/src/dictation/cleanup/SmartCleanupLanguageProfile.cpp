/*
 * Reads numbers from dictated tokens, as digits or through the word tables of a profile. A token
 * that cannot be read gives nullopt, which keeps zero usable as a value.
 */
#include "dictation/cleanup/SmartCleanupLanguageProfile.hpp"

#include "platform/foundation/Text.hpp"

#include <limits>

namespace marlet {

using platform::Text;

std::optional<std::int64_t> parseDecimalInteger(std::u16string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (!token.empty() && (token[0] == u'+' || token[0] == u'-')) {
        negative = token[0] == u'-';
        i = 1;
    }
    // Covers both an empty token and a lone sign.
    if (i == token.size()) {
        return std::nullopt;
    }
    // Accumulate negatively so that the most negative value reads too.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < token.size(); ++i) {
        char16_t c = token[i];
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        int digit = c - u'0';
        // Tests before the step that value * 10 - digit stays in range; the division rounds toward
        // zero. With value -922337203685477580, digit 8 passes and reaches the lowest value
        // exactly, while digit 9 gives a limit of -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart in 64 bits, so negating it would overflow.
        if (value == lowest) {
            return std::nullopt;
        }
        return -value;
    }
    return value;
}

std::vector<std::string> wordsOf(const SmartCleanupNumberWords& words) {
    std::vector<std::string> out;
    for (const auto& [word, value] : words) {
        out.push_back(word);
    }
    return out;
}

std::optional<std::int64_t> lookUp(const SmartCleanupNumberWords& words, std::u16string_view token) {
    // Lower-casing and NFC bring the token to the form the keys must have; a letter spoken of as
    // base plus combining mark then equals its composed key.
    auto it = words.find(Text::nfc(Text::toUtf8(Text::lowercased(token))));
    return it == words.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::int64_t> SmartCleanupLanguageProfile::numberValue(std::u16string_view token,
                                                                     bool useListNumbers) const {
    if (auto integer = parseDecimalInteger(token)) {
        return integer;
    }
    if (auto listed = useListNumbers ? lookUp(listNumbers, token) : std::nullopt) {
        return listed;
    }
    return lookUp(cardinalNumbers, token);
}

} // namespace marlet
