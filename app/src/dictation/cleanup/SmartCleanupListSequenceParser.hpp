#pragma once

#include "dictation/cleanup/SmartCleanupListCandidate.hpp"

namespace marlet {

// Decides which runs of detected markers were spoken as a list. Every candidate belongs to at most
// one sequence; a rejected run does not hide its later markers.
class SmartCleanupListSequenceParser {
public:
    std::vector<SmartCleanupListSequence> parse(const std::vector<SmartCleanupListCandidate>& candidates,
                                                std::u16string_view text) const;

    // At least one letter or number.
    static bool hasContent(std::u16string_view text);
    // One of the candidate's profile's header cues is among the last four words before it.
    static bool hasHeaderCue(const SmartCleanupListCandidate& candidate, std::u16string_view text);
    static std::vector<SmartCleanupListCandidate>
    startingCandidates(const std::vector<SmartCleanupListCandidate>& candidates);
};

} // namespace marlet
