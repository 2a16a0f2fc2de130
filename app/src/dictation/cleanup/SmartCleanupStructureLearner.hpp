#pragma once

#include "dictation/cleanup/SmartCleanupScenarioCase.hpp"
#include "dictation/cleanup/SmartCleanupTrace.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace marlet {

// Decides whether the person's correction of a dictation is the same words laid out as a numbered
// list, and if so makes it a confirmed scenario tagged with the list skills the rules would use.
struct SmartCleanupStructureLearner {
    static constexpr std::size_t minimumNumberedLines = 2;
    static constexpr std::size_t maximumTextLength = 2000; // characters
    static constexpr double minimumWordOverlap = 0.75;
    static constexpr std::string_view scenarioIDPrefix = "confirmed.";

    static std::optional<SmartCleanupScenarioCase> confirmedScenario(std::string_view recognized,
                                                                     std::string_view corrected);
    // The share of the corrected text's words (numbers left out) that occur in the recognised text.
    static double wordOverlap(std::string_view recognized, std::string_view corrected);
    static SmartCleanupSkillSet skillsFromTrace(const std::vector<SmartCleanupTrace>& trace);
};

} // namespace marlet
