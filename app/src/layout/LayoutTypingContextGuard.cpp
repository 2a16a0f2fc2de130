/*
 * Tests whether a word should stay in the language it was typed in because its surroundings are in
 * that language. The first test takes the recent language and words from typing_, checks them
 * against the source language's profile, then asks that profile for evidence about the word. The
 * second cuts out the text on both sides of a range in a field and leaves the choice of language
 * to TypingContextGuard. Both give up at once when typingContextGuardEnabled_ is off, and neither
 * changes the typing state.
 */
#include "common/Log.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/TypingContextGuard.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Text;

// Counted in UTF-16 units on each side of the range, so the edge of a window can fall inside a
// word.
constexpr std::size_t shortPairWindow = 128;

// Drops the word the window may have cut at its left edge: "lo big cat" becomes " big cat", the
// space itself kept. A window with no whitespace yields nothing, since its one piece may be cut.
std::u16string afterFirstSpace(std::u16string_view window) {
    auto first = std::ranges::find_if(window, [](char16_t c) { return Text::isWhitespace(c); });
    return first == window.end() ? std::u16string() : std::u16string(first, window.end());
}

// The mirror case for the right edge: "big cat sl" becomes "big cat ". The base of a reverse
// iterator lies one past the whitespace it found, which is why the space stays.
std::u16string beforeLastSpace(std::u16string_view window) {
    auto last =
        std::find_if(window.rbegin(), window.rend(), [](char16_t c) { return Text::isWhitespace(c); });
    return last == window.rend() ? std::u16string() : std::u16string(window.begin(), last.base());
}

} // namespace

bool LayoutWordTests::shouldPreserveTypingContext(std::string_view word, std::string_view source,
                                                  std::string_view target, std::string_view) const {
    if (!typingContextGuardEnabled_ || source == target) {
        return false;
    }
    std::map<std::string, TypingContextProfile> profiles = words_.typingContextProfiles();
    auto own = profiles.find(std::string(source));
    if (own == profiles.end() || !own->second.contextHolds(typing_.recentLang(), typing_.contextWords())) {
        return false;
    }
    std::optional<TypingContextProfile::Evidence> evidence = own->second.evidence(word);
    if (!evidence) {
        return false;
    }
    // Only a near miss can be given up from here on; evidence of another kind preserves the word
    // whatever the target language says.
    if (evidence->kind == TypingContextProfile::Evidence::Kind::typo) {
        if (typingContextTypoHold_ == TypingContextTypoHold::never) {
            return false;
        }
        std::string lower = LayoutText::lowercased(word);
        auto other = profiles.find(std::string(target));
        // Under unlessForeignWord the near miss yields only when the word is long enough, reads as
        // a strong word of the target profile and is not confirmed as a known short word of the
        // source. If one of these fails, the context holds.
        if (typingContextTypoHold_ == TypingContextTypoHold::unlessForeignWord &&
            LayoutText::characterCount(word) >=
                static_cast<std::size_t>(typingContextForeignWordMinLength_) &&
            other != profiles.end()) {
            std::optional<std::string> reading = words_.readingOf(lower, source, target);
            if (reading && other->second.isStrongWord(*reading) &&
                words_.isKnownShortWord(lower, source, true) != true) {
                Log::userTextLazy([&] {
                    return "layout/context: " + Log::userText(word) + " is the " + std::string(target) +
                           " word " + Log::userText(*reading) + "; the " + std::string(source) +
                           " near miss " + Log::userText(evidence->word) + " does not hold it";
                });
                return false;
            }
        }
    }
    Log::userTextLazy([&] {
        return "layout/context: " + Log::userText(word) + " resembles " + std::string(source) + " " +
               Log::userText(evidence->word) + "; preserve context";
    });
    return true;
}

std::optional<std::string> LayoutWordTests::shortPairContextLanguage(std::string_view word,
                                                                     std::string_view language,
                                                                     std::string_view fieldText,
                                                                     std::size_t location,
                                                                     std::size_t length) const {
    if (!typingContextGuardEnabled_) {
        return std::nullopt;
    }
    std::u16string text = Text::toUtf16(fieldText);
    location = std::min(location, text.size());
    std::size_t end = std::min(location + length, text.size());
    // With 400 units of text, location 200 and length 3, the windows are 72 to 200 and 203 to 331.
    // Both stop short of the text's ends, so both are trimmed to whitespace; a window that reaches
    // an end is kept whole.
    std::size_t from = location > shortPairWindow ? location - shortPairWindow : 0;
    std::u16string before = text.substr(from, location - from);
    if (from > 0) {
        before = afterFirstSpace(before);
    }
    std::size_t to = std::min(text.size(), end + shortPairWindow);
    std::u16string after = text.substr(end, to - end);
    if (to < text.size()) {
        after = beforeLastSpace(after);
    }
    bool neverConvert = words_.isExceptionWord(LayoutText::lowercased(word));
    return TypingContextGuard::shortPairLanguage(word, language, Text::toUtf8(before), Text::toUtf8(after),
                                                 words_.typingContextProfiles(), neverConvert);
}

} // namespace marlet
