#include "dictation/cleanup/SmartCleanupBacktrackProcessor.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet {

using platform::RegexOptions;
using platform::Text;
using platform::Utf16Range;

namespace {

constexpr std::size_t maximumCorrectionWords = 12;

bool isSentenceEnd(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u'\n';
}

bool isCorrectionEdge(char16_t c) {
    return Text::isWhitespace(c) || std::u16string_view(u",;:—–-").find(c) != std::u16string_view::npos;
}

std::u16string_view trimmedCorrection(std::u16string_view text) {
    while (!text.empty() && isCorrectionEdge(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isCorrectionEdge(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

struct Marker {
    const SmartCleanupBacktrackProcessor::CompiledRule* rule;
    Utf16Range range;
};

// The last match of each rule; of those, the one that starts furthest right (the earlier rule on a tie).
std::optional<Marker>
rightmostMarker(const std::u16string& text,
                const std::vector<const SmartCleanupBacktrackProcessor::CompiledRule*>& rules) {
    std::optional<Marker> chosen;
    for (const auto* rule : rules) {
        auto ranges = rule->regex.matchRanges(text);
        if (ranges.empty()) {
            continue;
        }
        if (!chosen || ranges.back().location > chosen->range.location) {
            chosen = Marker{rule, ranges.back()};
        }
    }
    return chosen;
}

} // namespace

std::optional<std::pair<std::u16string, SmartCleanupTrace>>
SmartCleanupBacktrackProcessor::correctOnce(const std::u16string& text,
                                            const std::vector<const CompiledRule*>& rules,
                                            const std::set<std::string>& unsafe) {
    auto marker = rightmostMarker(text, rules);
    if (!marker) {
        return std::nullopt;
    }
    std::size_t markerStart = marker->range.location;
    std::size_t markerEnd = marker->range.end();
    if (markerEnd >= text.size()) {
        return std::nullopt;
    }
    std::size_t tailEnd = markerEnd;
    while (tailEnd < text.size() && !isSentenceEnd(text[tailEnd])) {
        ++tailEnd;
    }
    std::u16string_view correction =
        trimmedCorrection(std::u16string_view(text).substr(markerEnd, tailEnd - markerEnd));
    auto words = SmartCleanupRegex::words(correction);
    if (correction.empty() || words.empty() || words.size() > maximumCorrectionWords ||
        unsafe.contains(Text::toUtf8(Text::lowercased(words.front())))) {
        return std::nullopt;
    }
    std::size_t clauseStart = markerStart;
    while (clauseStart > 0 && !isSentenceEnd(text[clauseStart - 1])) {
        --clauseStart;
    }
    auto clauseWords = SmartCleanupRegex::wordExpression().matchRanges(
        std::u16string_view(text).substr(clauseStart, markerStart - clauseStart));
    if (clauseWords.empty()) {
        return std::nullopt;
    }
    std::size_t first = 0;
    if (marker->rule->rule.kind == SmartCleanupBacktrackKind::replaceTail &&
        clauseWords.size() > words.size()) {
        first = clauseWords.size() - words.size();
    }
    std::size_t replaceStart = clauseStart + clauseWords[first].location;
    std::u16string result = text;
    result.replace(replaceStart, tailEnd - replaceStart, correction);
    if (result == text) {
        return std::nullopt;
    }
    return std::pair{std::move(result), SmartCleanupTrace{SmartCleanupStage::backtrack, marker->rule->rule.id,
                                                          marker->rule->profile->id}};
}

SmartCleanupProcessorResult
SmartCleanupBacktrackProcessor::process(const std::u16string& text,
                                        const SmartCleanupContext& context) const {
    std::vector<CompiledRule> compiled;
    std::set<std::string> unsafe;
    for (const auto& profile : context.profiles) {
        for (const auto& rule : profile->backtrackRules) {
            compiled.push_back(
                {profile, rule,
                 SmartCleanupRegex::compile(rule.markerPattern, RegexOptions::caseInsensitive)});
        }
        unsafe.insert(profile->unsafeCorrectionStarts.begin(), profile->unsafeCorrectionStarts.end());
    }
    std::vector<const CompiledRule*> discard;
    std::vector<const CompiledRule*> replace;
    for (const auto& rule : compiled) {
        (rule.rule.kind == SmartCleanupBacktrackKind::discardClause ? discard : replace).push_back(&rule);
    }
    SmartCleanupProcessorResult result{text, {}};
    for (int pass = 0; pass < maximumPasses; ++pass) {
        auto corrected = correctOnce(result.text, discard, unsafe);
        if (!corrected) {
            corrected = correctOnce(result.text, replace, unsafe);
        }
        if (!corrected) {
            break;
        }
        result.text = std::move(corrected->first);
        result.trace.push_back(std::move(corrected->second));
    }
    return result;
}

} // namespace marlet
