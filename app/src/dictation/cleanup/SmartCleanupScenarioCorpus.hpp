#pragma once

#include "dictation/cleanup/SmartCleanupScenarioCase.hpp"

#include <string>
#include <vector>

namespace marlet {

// The scenarios the rules are tested against: written ones, negative ones that must stay unchanged,
// and lists generated from word tables; plus variants of the corrections the person confirmed.
struct SmartCleanupScenarioCorpus {
    // One way of speaking a three-item list.
    struct Pattern {
        std::string id;
        std::vector<std::string> markers;
        std::vector<SmartCleanupSkillID> skills;
    };

    static std::vector<SmartCleanupScenarioCase> builtInScenarios();   // 7 written, then 25 negative
    static std::vector<SmartCleanupScenarioCase> generatedScenarios(); // 270
    // The built-in scenarios followed by the generated ones.
    static std::vector<SmartCleanupScenarioCase> protectedScenarios();
    // Dash, spacing and end-punctuation variants of the confirmed corrections among `scenarios`.
    static std::vector<SmartCleanupScenarioCase>
    confirmedVariants(const std::vector<SmartCleanupScenarioCase>& scenarios);
};

} // namespace marlet
