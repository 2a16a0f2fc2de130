/*
 * Character-level helpers for the list stage. Two of them step over spaces and tabs, one backwards
 * to look for a clause boundary and one forwards to look for a delimiter; the third turns a word
 * into the key compared with header cues.
 */
#include "dictation/cleanup/SmartCleanupListSyntax.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {

bool SmartCleanupListSyntax::hasLeadingBoundary(std::size_t location, std::u16string_view text) {
    std::size_t at = location;
    while (at > 0 && isInlineSpace(text[at - 1])) {
        --at;
    }
    return at == 0 || isBoundary(text[at - 1]);
}

bool SmartCleanupListSyntax::hasFollowingDelimiter(std::size_t index, std::u16string_view text) {
    std::size_t at = index;
    while (at < text.size() && isInlineSpace(text[at])) {
        ++at;
    }
    return at < text.size() && isDelimiter(text[at]);
}

std::string SmartCleanupListSyntax::cueKey(std::u16string_view word) {
    using platform::Text;
    auto points = Text::codePoints(word);
    auto first = std::find_if_not(points.begin(), points.end(), Text::isPunctuation);
    auto last = std::find_if_not(points.rbegin(), points.rend(), Text::isPunctuation).base();
    // A word of punctuation alone leaves first at the end and last at the beginning, and a string
    // must not be built from that reversed range.
    if (first >= last) {
        return {};
    }
    return Text::lowercased(Text::toUtf8(std::u32string(first, last)));
}

} // namespace marlet
