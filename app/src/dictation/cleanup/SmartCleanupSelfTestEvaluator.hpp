#pragma once

#include "dictation/cleanup/SmartCleanupScenarioCase.hpp"

#include <string>
#include <vector>

namespace marlet {

struct SmartCleanupEvaluationFailure {
    enum class Reason { outputMismatch, literalMutation, nonIdempotent, emptyOutput };

    std::string scenarioID;
    Reason reason = Reason::outputMismatch;

    friend bool operator==(const SmartCleanupEvaluationFailure&,
                           const SmartCleanupEvaluationFailure&) = default;
};

inline constexpr platform::RawValues<SmartCleanupEvaluationFailure::Reason, 4> smartCleanupFailureReasonNames{
    {{
        {SmartCleanupEvaluationFailure::Reason::outputMismatch, "outputMismatch"},
        {SmartCleanupEvaluationFailure::Reason::literalMutation, "literalMutation"},
        {SmartCleanupEvaluationFailure::Reason::nonIdempotent, "nonIdempotent"},
        {SmartCleanupEvaluationFailure::Reason::emptyOutput, "emptyOutput"},
    }}};

struct SmartCleanupEvaluationReport {
    std::string rulePackVersion;
    int totalCount = 0;
    int builtInCount = 0;
    int generatedCount = 0;
    int confirmedCount = 0;
    int passedCount = 0;
    std::vector<SmartCleanupEvaluationFailure> failures;
    SmartCleanupSkillSet coveredSkills; // required skills of the scenarios that passed
    SmartCleanupSkillSet activeSkills;

    friend bool operator==(const SmartCleanupEvaluationReport&,
                           const SmartCleanupEvaluationReport&) = default;
};

// Runs scenarios through an engine with the built-in profiles and the given skills. A scenario fails
// when the output differs from the expected text, literal mode changes its input, a non-empty input
// comes out empty, or a second run changes the output.
struct SmartCleanupSelfTestEvaluator {
    SmartCleanupEvaluationReport evaluate(const std::vector<SmartCleanupScenarioCase>& scenarios,
                                          const SmartCleanupSkillSet& activeSkills) const;
};

} // namespace marlet
