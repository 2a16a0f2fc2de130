/*
 * Detects markers, groups them into sequences and renders those, all against the same unchanged
 * text, because candidate ranges are offsets into it. Without an accepted sequence the text is
 * returned as it came, with an empty trace.
 */
#include "dictation/cleanup/SmartCleanupListProcessor.hpp"

namespace marlet {

SmartCleanupProcessorResult SmartCleanupListProcessor::process(const std::u16string& text,
                                                               const SmartCleanupContext& context) const {
    auto candidates = detector.detect(text, context.profiles, context.enabledSkills);
    auto sequences = parser.parse(candidates, text);
    if (sequences.empty()) {
        return {text, {}};
    }
    return renderer.render(sequences, text);
}

} // namespace marlet
