/*
 * Runs a fixed table of regex replacements over the text, trims it, and then compares its first
 * letter with that of the engine's input to restore a lost capital. One trace entry covers all of
 * these edits.
 */
#include "dictation/cleanup/SmartCleanupNormalizationProcessor.hpp"

#include "dictation/cleanup/SmartCleanupRegex.hpp"
#include "platform/foundation/Text.hpp"

#include <array>

namespace marlet {

using platform::Text;

namespace {

struct Tidy {
    std::string_view pattern;
    std::u16string_view replacement;
};

// Order matters. Spaces around line breaks go before blank lines are limited, because "\n \n \n"
// only becomes three adjacent breaks after the third rule. Commas come last: "a, , b" is first
// tightened to "a,, b" and then becomes "a, b".
constexpr std::array<Tidy, 5> tidies{{
    {"[ \\t]+", u" "},
    {"[ \\t]+([,.;:!?])", u"$1"},
    {"[ \\t]*\\n[ \\t]*", u"\n"},
    {"\\n{3,}", u"\n\n"},
    {"(?:,\\s*){2,}", u", "},
}};

// The first letter of the text: its position and code point.
std::optional<std::pair<std::size_t, char32_t>> firstLetter(std::u16string_view text) {
    std::size_t at = 0;
    for (char32_t c : Text::codePoints(text)) {
        if (Text::isLetter(c)) {
            return std::pair{at, c};
        }
        // Positions count UTF-16 units, and a code point above 0xFFFF takes two.
        at += c > 0xFFFF ? 2 : 1;
    }
    return std::nullopt;
}

void restoreLeadingCapital(std::u16string& text, std::u16string_view original) {
    auto was = firstLetter(original);
    auto now = firstLetter(text);
    // Letters are compared, not first characters, so with the original "Uh, send it" the text ",
    // send it" becomes ", Send it".
    if (!was || !Text::isUppercase(was->second) || !now || !Text::isLowercase(now->second)) {
        return;
    }
    std::size_t units = now->second > 0xFFFF ? 2 : 1;
    text.replace(now->first, units, Text::uppercased(std::u16string_view(text).substr(now->first, units)));
}

} // namespace

SmartCleanupProcessorResult
SmartCleanupNormalizationProcessor::process(const std::u16string& text,
                                            const SmartCleanupContext& context) const {
    std::u16string result = text;
    for (const auto& tidy : tidies) {
        result = SmartCleanupRegex::replacing(SmartCleanupRegex::compile(tidy.pattern, {}), result,
                                              tidy.replacement);
    }
    // Trimming follows the table because collapsing commas can add a space at the end: "a,,"
    // becomes "a, ".
    result = std::u16string(Text::trimmed(result));
    if (result != context.original) {
        restoreLeadingCapital(result, context.original);
    }
    if (result == text) {
        return {text, {}};
    }
    return {std::move(result), {{SmartCleanupStage::normalization, {"common.normalization"}, std::nullopt}}};
}

} // namespace marlet
