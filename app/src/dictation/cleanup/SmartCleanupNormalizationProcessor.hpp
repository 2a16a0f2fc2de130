#pragma once

#include "dictation/cleanup/SmartCleanupProcessor.hpp"

namespace marlet {

// Tidies the spacing and punctuation the earlier stages leave behind and gives back the capital at
// the start when an earlier stage removed the first word. Language-free.
class SmartCleanupNormalizationProcessor : public SmartCleanupProcessor {
public:
    SmartCleanupProcessorResult process(const std::u16string& text,
                                        const SmartCleanupContext& context) const override;
};

} // namespace marlet
