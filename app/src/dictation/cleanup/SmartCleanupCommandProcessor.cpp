#include "dictation/cleanup/SmartCleanupCommandProcessor.hpp"

#include "dictation/DictationFormattingCommands.hpp"
#include "dictation/cleanup/SmartCleanupRegex.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {

using platform::Utf16Range;

SmartCleanupProcessorResult SmartCleanupCommandProcessor::process(const std::u16string& text,
                                                                  const SmartCleanupContext& context) const {
    if (context.mode != SmartCleanupMode::structured) {
        return {text, {}};
    }
    const bool formattingEnabled = DictationFormattingCommands::isEnabled();
    SmartCleanupProcessorResult result{text, {}};
    for (const auto& profile : context.profiles) {
        for (const auto& rule : profile->commandRules) {
            auto expression = SmartCleanupRegex::compile(R"((?<![\p{L}\p{N}])(?:)" + rule.phrasePattern +
                                                             R"()(?![\p{L}\p{N}]))",
                                                         platform::RegexOptions::caseInsensitive);
            auto matches = expression.matchRanges(result.text);
            if (matches.empty()) {
                continue;
            }
            std::vector<Utf16Range> formatting;
            if (formattingEnabled) {
                formatting = DictationFormattingCommands::commandRanges(result.text, profile->id.rawValue);
            }
            const std::u16string replacement = platform::Text::toUtf16(rule.replacement);
            std::u16string next = result.text;
            for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
                bool protectedSpan =
                    std::any_of(formatting.begin(), formatting.end(),
                                [&](const Utf16Range& span) { return span.intersects(*match); });
                if (!protectedSpan) {
                    next.replace(match->location, match->length, replacement);
                }
            }
            if (next != result.text) {
                result.trace.push_back({SmartCleanupStage::structure, rule.id, profile->id});
                result.text = std::move(next);
            }
        }
    }
    return result;
}

} // namespace marlet
