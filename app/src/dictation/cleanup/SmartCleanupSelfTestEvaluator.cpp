/*
 * Runs each scenario through an engine built with the given skills and records every rule it
 * breaks: wrong output, a change in literal mode, lost text, or output that changes when cleaned
 * again. Counts by origin cover all scenarios, while the passed count and skill coverage grow only
 * with those that break no rule. Nothing is kept between calls.
 */
#include "dictation/cleanup/SmartCleanupSelfTestEvaluator.hpp"

#include "dictation/cleanup/SmartCleanupEngine.hpp"
#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {

using Reason = SmartCleanupEvaluationFailure::Reason;
using platform::Text;

SmartCleanupEvaluationReport
SmartCleanupSelfTestEvaluator::evaluate(const std::vector<SmartCleanupScenarioCase>& scenarios,
                                        const SmartCleanupSkillSet& activeSkills) const {
    const SmartCleanupEngine engine{SmartCleanupProfileRegistry::all(), activeSkills};
    SmartCleanupEvaluationReport report;
    report.rulePackVersion = std::string(SmartCleanupSkillRegistry::rulePackVersion);
    report.activeSkills = activeSkills;
    for (const auto& scenario : scenarios) {
        ++report.totalCount;
        switch (scenario.origin) {
        case SmartCleanupScenarioOrigin::builtIn:
            ++report.builtInCount;
            break;
        case SmartCleanupScenarioOrigin::generated:
            ++report.generatedCount;
            break;
        case SmartCleanupScenarioOrigin::confirmedCorrection:
            ++report.confirmedCount;
            break;
        }
        const std::string out = engine.clean(scenario.input, scenario.mode).text;
        // The checks do not stop at the first failure, so one scenario can add several entries to
        // the report.
        std::vector<Reason> failed;
        if (!Text::canonicallyEqual(out, scenario.expected)) {
            failed.push_back(Reason::outputMismatch);
        }
        // Literal mode must return the input as it is, whatever mode the scenario itself uses.
        if (!Text::canonicallyEqual(engine.clean(scenario.input, SmartCleanupMode::literal).text,
                                    scenario.input)) {
            failed.push_back(Reason::literalMutation);
        }
        if (!scenario.input.empty() && out.empty()) {
            failed.push_back(Reason::emptyOutput);
        }
        // An output equal to the input is the output of cleaning itself.
        const bool idempotent =
            out == scenario.input || Text::canonicallyEqual(engine.clean(out, scenario.mode).text, out);
        if (!idempotent) {
            failed.push_back(Reason::nonIdempotent);
        }
        for (Reason reason : failed) {
            report.failures.push_back({scenario.id, reason});
        }
        if (failed.empty()) {
            ++report.passedCount;
            // Skills of a failed scenario stay uncovered unless another scenario that requires
            // them passes.
            report.coveredSkills.insert(scenario.requiredSkills.begin(), scenario.requiredSkills.end());
        }
    }
    return report;
}

} // namespace marlet
