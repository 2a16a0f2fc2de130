/*
 * Builds one case-insensitive expression per filler rule of each profile and deletes its matches,
 * every rule working on the text the previous one left. Only a rule that changed the text leaves a
 * trace entry.
 */
#include "dictation/cleanup/SmartCleanupFillerProcessor.hpp"

#include "dictation/cleanup/SmartCleanupRegex.hpp"

namespace marlet {

namespace {

constexpr std::string_view leftBoundary = R"((?<![\p{L}\p{N}/@._-]))";
// Takes at most one mark and the spaces around it, while spaces before the filler stay: with the
// token "um", "so um, yes" becomes "so yes". In "um." nothing matches, since the dot is in the
// lookahead.
constexpr std::string_view rightBoundaryAndTail = R"((?![\p{L}\p{N}/@._-])(?:[ \t]*[,;:]?[ \t]*))";

} // namespace

SmartCleanupProcessorResult SmartCleanupFillerProcessor::process(const std::u16string& text,
                                                                 const SmartCleanupContext& context) const {
    SmartCleanupProcessorResult result{text, {}};
    for (const auto& profile : context.profiles) {
        for (const auto& rule : profile->fillerRules) {
            // The token pattern is joined without a group, so a rule with alternatives must bring
            // its own for both boundaries to hold for each.
            auto expression = SmartCleanupRegex::compile(std::string(leftBoundary) + rule.tokenPattern +
                                                             std::string(rightBoundaryAndTail),
                                                         platform::RegexOptions::caseInsensitive);
            std::u16string next = SmartCleanupRegex::replacing(expression, result.text, u"");
            if (next != result.text) {
                result.trace.push_back({SmartCleanupStage::fillers, rule.id, profile->id});
                result.text = std::move(next);
            }
        }
    }
    return result;
}

} // namespace marlet
