#pragma once

#include "dictation/cleanup/SmartCleanupProcessor.hpp"
#include "dictation/cleanup/SmartCleanupRegex.hpp"

#include <optional>
#include <set>
#include <utility>

namespace marlet {

// Removes spoken self-corrections: after a correction marker the words that follow stand instead of
// the last as many words before it (replaceTail), or instead of the whole clause (discardClause).
class SmartCleanupBacktrackProcessor : public SmartCleanupProcessor {
public:
    struct CompiledRule {
        SmartCleanupProfile profile;
        SmartCleanupBacktrackRule rule;
        platform::Regex regex;
    };

    // At most this many corrections are applied to one text.
    static constexpr int maximumPasses = 8;

    SmartCleanupProcessorResult process(const std::u16string& text,
                                        const SmartCleanupContext& context) const override;

    static std::optional<std::pair<std::u16string, SmartCleanupTrace>>
    correctOnce(const std::u16string& text, const std::vector<const CompiledRule*>& rules,
                const std::set<std::string>& unsafe);
};

} // namespace marlet
