#pragma once

#include "dictation/cleanup/SmartCleanupProcessor.hpp"

namespace marlet {

// Replaces spoken punctuation and layout commands ("comma", "new paragraph") by what they stand for,
// in structured mode only. Spans of active spoken formatting commands are left for those.
class SmartCleanupCommandProcessor : public SmartCleanupProcessor {
public:
    SmartCleanupProcessorResult process(const std::u16string& text,
                                        const SmartCleanupContext& context) const override;
};

} // namespace marlet
