#pragma once

#include "dictation/cleanup/SmartCleanupListCandidate.hpp"
#include "dictation/cleanup/SmartCleanupProcessor.hpp"

namespace marlet {

// Writes accepted lists one item per line: each marker, with the punctuation and spaces around it,
// becomes a line break and "N. ", and an introducing phrase gets a colon.
class SmartCleanupListRenderer {
public:
    SmartCleanupProcessorResult render(const std::vector<SmartCleanupListSequence>& sequences,
                                       const std::u16string& text) const;

    static std::u16string markerText(std::int64_t number, bool isFirst, std::size_t start,
                                     std::u16string_view text);
};

} // namespace marlet
