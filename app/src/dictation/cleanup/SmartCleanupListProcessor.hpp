#pragma once

#include "dictation/cleanup/SmartCleanupListCandidateDetector.hpp"
#include "dictation/cleanup/SmartCleanupListRenderer.hpp"
#include "dictation/cleanup/SmartCleanupListSequenceParser.hpp"
#include "dictation/cleanup/SmartCleanupProcessor.hpp"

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
