#pragma once

#include "dictation/cleanup/SmartCleanupProcessor.hpp"

namespace marlet {

// Writes spoken numbers as digits where a number was asked for explicitly ("цифрой пять") or is
// followed by a unit ("two kilograms"), in structured mode only. Other numbers stay as spoken.
class SmartCleanupNumberProcessor : public SmartCleanupProcessor {
public:
    SmartCleanupProcessorResult process(const std::u16string& text,
                                        const SmartCleanupContext& context) const override;
};

} // namespace marlet
