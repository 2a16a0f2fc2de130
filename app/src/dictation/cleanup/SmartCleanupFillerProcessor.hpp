#pragma once

#include "dictation/cleanup/SmartCleanupProcessor.hpp"

namespace marlet {

// Deletes hesitation fillers with the light punctuation the recogniser put after them. A filler
// touching a letter, digit, "/", "@", ".", "_" or "-" is part of a word, an address or a path and stays.
class SmartCleanupFillerProcessor : public SmartCleanupProcessor {
public:
    SmartCleanupProcessorResult process(const std::u16string& text,
                                        const SmartCleanupContext& context) const override;
};

} // namespace marlet
