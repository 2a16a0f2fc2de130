/*
 * Evaluates the protected scenarios with the full skill set, activates either that set or the
 * baseline, and then reports on the person's own corrections under the chosen set. evaluate() does
 * the work in that order, saves a snapshot and publishes the report for latest(). The mutex guards
 * just the published report, not the evaluation.
 */
#include "dictation/cleanup/SmartCleanupSelfLearningCoordinator.hpp"

#include "common/Log.hpp"
#include "dictation/cleanup/SmartCleanupScenarioCorpus.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {

namespace {

// The report of two scenario lists evaluated one after the other with the same skills.
SmartCleanupEvaluationReport followedBy(SmartCleanupEvaluationReport first,
                                        const SmartCleanupEvaluationReport& more) {
    // Sums the counts and joins failures and coverage, but keeps the pack version and active
    // skills of `first`. The result is therefore right only if both reports used the same skills.
    first.totalCount += more.totalCount;
    first.builtInCount += more.builtInCount;
    first.generatedCount += more.generatedCount;
    first.confirmedCount += more.confirmedCount;
    first.passedCount += more.passedCount;
    first.failures.insert(first.failures.end(), more.failures.begin(), more.failures.end());
    first.coveredSkills.insert(more.coveredSkills.begin(), more.coveredSkills.end());
    return first;
}

std::vector<SmartCleanupScenarioCase> withAppended(std::vector<SmartCleanupScenarioCase> scenarios,
                                                   const std::vector<SmartCleanupScenarioCase>& more) {
    scenarios.insert(scenarios.end(), more.begin(), more.end());
    return scenarios;
}

} // namespace

SmartCleanupSelfLearningCoordinator::SmartCleanupSelfLearningCoordinator()
    : SmartCleanupSelfLearningCoordinator(SmartCleanupScenarioStore::shared(),
                                          &SmartCleanupScenarioCorpus::protectedScenarios) {}

SmartCleanupSelfLearningCoordinator::SmartCleanupSelfLearningCoordinator(SmartCleanupScenarioStore store,
                                                                         ProtectedCorpusProvider provider)
    : store_(std::move(store)), protectedCorpusProvider_(std::move(provider)) {}

SmartCleanupSelfLearningCoordinator& SmartCleanupSelfLearningCoordinator::shared() {
    return platform::Platform::current().shared<SmartCleanupSelfLearningCoordinator>();
}

SmartCleanupEvaluationReport SmartCleanupSelfLearningCoordinator::evaluate() {
    const auto& full = SmartCleanupSkillRegistry::defaultSkills();
    std::vector<SmartCleanupScenarioCase> scenarios = protectedCorpusProvider_();
    const SmartCleanupEvaluationReport first = evaluator_.evaluate(scenarios, full);
    // std::ranges::includes needs both ranges sorted in the same order. Coverage is checked
    // besides failures because an empty or narrow corpus could pass without exercising every
    // skill.
    const bool allPass = first.failures.empty() && std::ranges::includes(first.coveredSkills, full);
    const SmartCleanupSkillSet& chosen = allPass ? full : SmartCleanupSkillRegistry::baselineSkills();
    // The skills are set before the personal scenarios are loaded, so a failing correction cannot
    // affect the choice.
    SmartCleanupSkillRuntime::shared().setActiveSkills(chosen);

    auto personal = store_.loadConfirmedScenarios();
    auto variants = SmartCleanupScenarioCorpus::confirmedVariants(personal);
    personal.insert(personal.end(), variants.begin(), variants.end());
    // With the full set the protected scenarios were just evaluated as they would be again; only the
    // person's scenarios remain. The engine is deterministic, so the report is the same.
    SmartCleanupEvaluationReport report =
        allPass ? followedBy(first, evaluator_.evaluate(personal, chosen))
                : evaluator_.evaluate(withAppended(std::move(scenarios), personal), chosen);

    // Confirmed variants carry the generated origin, so they raise the total but not the confirmed
    // count.
    store_.saveSnapshot({std::string(SmartCleanupSkillRegistry::rulePackVersion),
                         {chosen.begin(), chosen.end()},
                         platform::Platform::current().clock().now(),
                         report.totalCount,
                         static_cast<int>(report.failures.size()),
                         report.confirmedCount});
    // Taken only to publish the result, so latest() does not wait while scenarios are evaluated.
    std::lock_guard guard(lock_);
    latest_ = report;
    return report;
}

void SmartCleanupSelfLearningCoordinator::runSelfTest() {
    Log::write(selfTestLine(evaluate()));
}

// Returns a copy made under the lock; it is empty until the first evaluate() finishes.
std::optional<SmartCleanupEvaluationReport> SmartCleanupSelfLearningCoordinator::latest() const {
    std::lock_guard guard(lock_);
    return latest_;
}

// Failures count reasons, not scenarios, so passed plus failures can exceed the total: one
// scenario failing for two reasons among ten gives "9/10, failures=2".
std::string SmartCleanupSelfLearningCoordinator::selfTestLine(const SmartCleanupEvaluationReport& report) {
    std::string skills;
    for (const auto& skill : report.activeSkills) {
        skills += skills.empty() ? "" : ",";
        skills += skill.rawValue;
    }
    return "Smart Cleanup self-test: " + std::to_string(report.passedCount) + "/" +
           std::to_string(report.totalCount) + ", failures=" + std::to_string(report.failures.size()) +
           ", confirmed=" + std::to_string(report.confirmedCount) + ", pack=" + report.rulePackVersion +
           ", skills=[" + skills + "]";
}

} // namespace marlet
