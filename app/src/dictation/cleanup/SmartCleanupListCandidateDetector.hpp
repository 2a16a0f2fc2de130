#pragma once

#include "dictation/cleanup/SmartCleanupListCandidate.hpp"

namespace marlet {

// Finds every place where an item marker was spoken, for the list forms whose skills are enabled.
// The candidates returned do not overlap and are in text order.
class SmartCleanupListCandidateDetector {
public:
    std::vector<SmartCleanupListCandidate> detect(std::u16string_view text,
                                                  const SmartCleanupProfiles& profiles,
                                                  const SmartCleanupSkillSet& enabledSkills) const;
};

} // namespace marlet
