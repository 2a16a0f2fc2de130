/*
 * Replaces the accepted markers by numbered line starts, working from the last marker to the
 * first. Ranges are offsets into the text as it was parsed, and in this order each replacement
 * shifts only what lies to its right. Around each marker the replaced stretch is first widened
 * over spaces and punctuation, and the new text then depends on what stands before it.
 */
#include "dictation/cleanup/SmartCleanupListRenderer.hpp"

#include "dictation/cleanup/SmartCleanupListSyntax.hpp"

#include <algorithm>
#include <set>

namespace marlet {

using Syntax = SmartCleanupListSyntax;
using platform::Text;

namespace {

// From the marker leftwards over inline spaces and one joining punctuation mark with its spaces.
std::size_t replacedStart(std::size_t location, std::u16string_view text) {
    std::size_t at = location;
    auto skipSpaces = [&] {
        while (at > 0 && Syntax::isInlineSpace(text[at - 1])) {
            --at;
        }
    };
    skipSpaces();
    // Only one mark is taken; of two in a row the left one stays in the text.
    if (at > 0 && Syntax::isJoiningPunctuation(text[at - 1])) {
        --at;
        skipSpaces();
    }
    return at;
}

// From the marker's end rightwards over inline spaces and one delimiter with its spaces.
std::size_t replacedEnd(std::size_t end, std::u16string_view text) {
    std::size_t at = end;
    auto skipSpaces = [&] {
        while (at < text.size() && Syntax::isInlineSpace(text[at])) {
            ++at;
        }
    };
    skipSpaces();
    if (at < text.size() && Syntax::isDelimiter(text[at])) {
        ++at;
        skipSpaces();
    }
    return at;
}

} // namespace

// Here start is the widened start, and the text before it must not have been rewritten yet.
std::u16string SmartCleanupListRenderer::markerText(std::int64_t number, bool isFirst, std::size_t start,
                                                    std::u16string_view text) {
    const std::u16string marker = Text::toUtf16(std::to_string(number) + ". ");
    if (start == 0) {
        return isFirst ? marker : u"\n" + marker;
    }
    char16_t before = text[start - 1];
    // The line break already there is enough; another would leave an empty line.
    if (before == u'\r' || before == u'\n') {
        return marker;
    }
    if (!isFirst) {
        return u"\n" + marker;
    }
    std::u16string_view introduction = Text::trimmed(text.substr(0, start));
    if (introduction.empty()) {
        return marker;
    }
    char16_t last = introduction.back();
    // A finished sentence keeps its own mark, other introductions get a colon: "Buy" becomes
    // "Buy:" and "Done!" stays, each followed by a line break and "1. " for number 1.
    if (last == u'.' || last == u'!' || last == u'?') {
        return u"\n" + marker;
    }
    return u":\n" + marker;
}

SmartCleanupProcessorResult
SmartCleanupListRenderer::render(const std::vector<SmartCleanupListSequence>& sequences,
                                 const std::u16string& text) const {
    // Pointers into the sequences, which stay unchanged while they are in use.
    std::vector<const SmartCleanupListCandidate*> markers;
    std::set<std::size_t> listStarts;
    for (const auto& sequence : sequences) {
        // A list is known by the position of its first marker, which is unique because candidates
        // do not overlap.
        listStarts.insert(sequence.candidates.front().range.location);
        for (const auto& candidate : sequence.candidates) {
            markers.push_back(&candidate);
        }
    }
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto* a, const auto* b) { return a->range.location < b->range.location; });
    SmartCleanupProcessorResult result{text, {}};
    for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
        const SmartCleanupListCandidate& candidate = **it;
        std::size_t start = replacedStart(candidate.range.location, result.text);
        std::size_t end = replacedEnd(candidate.range.end(), result.text);
        // Erasing tells whether this position opens a list: it removes one entry for a first
        // marker and none for a later item.
        bool isFirst = listStarts.erase(candidate.range.location) > 0;
        result.text.replace(start, end - start, markerText(candidate.number, isFirst, start, result.text));
        const auto& language = candidate.profile->id;
        // For a profile with the id "en" and a discourse marker the rule id reads
        // "en.structure.list.discourse".
        result.trace.push_back(
            {SmartCleanupStage::structure,
             {language.rawValue + ".structure.list." + std::string(rawValue(candidate.form))},
             language});
    }
    // The entries were gathered from the last marker to the first; this puts them in text order.
    std::reverse(result.trace.begin(), result.trace.end());
    return result;
}

} // namespace marlet
