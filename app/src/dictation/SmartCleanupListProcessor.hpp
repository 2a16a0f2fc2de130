#pragma once

#include "dictation/SmartCleanupListCandidateDetector.hpp"
#include "dictation/SmartCleanupListRenderer.hpp"
#include "dictation/SmartCleanupListSequenceParser.hpp"
#include "dictation/SmartCleanupProcessor.hpp"

namespace marlet {

// Turns a spoken enumeration into a numbered list, one item per line, in clean and structured mode.
// Each list form is looked for only while its skill is enabled.
class SmartCleanupListProcessor : public SmartCleanupProcessor {
public:
    SmartCleanupProcessorResult process(const std::u16string& text,
                                        const SmartCleanupContext& context) const override;

    SmartCleanupListCandidateDetector detector;
    SmartCleanupListSequenceParser parser;
    SmartCleanupListRenderer renderer;
};

} // namespace marlet
