#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marlet {

// The character classes of the list stage, tested on single UTF-16 code units.
struct SmartCleanupListSyntax {
    static bool isInlineSpace(char16_t c) { return c == u' ' || c == u'\t'; }
    static bool isBoundary(char16_t c) {
        return std::u16string_view(u"\n\r!,-.:;?–—").find(c) != std::u16string_view::npos;
    }
    static bool isDelimiter(char16_t c) {
        return std::u16string_view(u"!),-.:;?–—").find(c) != std::u16string_view::npos;
    }
    static bool isJoiningPunctuation(char16_t c) { return c == u',' || c == u':' || c == u';'; }

    // The marker starts a clause: only inline spaces lie between it and the start of the text or a
    // boundary character.
    static bool hasLeadingBoundary(std::size_t location, std::u16string_view text);
    // A delimiter character follows `index` after inline spaces.
    static bool hasFollowingDelimiter(std::size_t index, std::u16string_view text);
    // A word as header cues are compared with it: punctuation trimmed from both ends, lower-cased.
    static std::string cueKey(std::u16string_view word);
};

} // namespace marlet
