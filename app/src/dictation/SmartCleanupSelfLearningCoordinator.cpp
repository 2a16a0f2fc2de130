/*
 * Tests the cleanup skills against scenarios, switches the runtime to the set that earned it, and
 * keeps the outcome. The protected scenarios alone decide between the full and the baseline
 * skills; a second run under the chosen set adds the confirmed scenarios and their variants and
 * supplies the report. That report is saved as a snapshot and then held in memory for later
 * readers, with the lock guarding only this held copy.
 */
#include "dictation/SmartCleanupSelfLearningCoordinator.hpp"

#include "dictation/DictationLog.hpp"
#include "dictation/SmartCleanupScenarioCorpus.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {

SmartCleanupSelfLearningCoordinator::SmartCleanupSelfLearningCoordinator()
    : SmartCleanupSelfLearningCoordinator(SmartCleanupScenarioStore::shared(),
                                          &SmartCleanupScenarioCorpus::protectedScenarios) {}

// The provider is kept as a function and called on each evaluation, so the corpus is not fetched
// at construction.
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
    // Passing is not enough: each skill of the full set must also have been covered, or the
    // baseline is chosen. The subset test relies on both sets being sorted the same way.
    const bool allPass = first.failures.empty() && std::ranges::includes(first.coveredSkills, full);
    const SmartCleanupSkillSet& chosen = allPass ? full : SmartCleanupSkillRegistry::baselineSkills();
    SmartCleanupSkillRuntime::shared().setActiveSkills(chosen);

    // These join after the skills are set, so a failing confirmed scenario shows in the report but
    // cannot change the choice.
    auto confirmed = store_.loadConfirmedScenarios();
    auto variants = SmartCleanupScenarioCorpus::confirmedVariants(confirmed);
    scenarios.insert(scenarios.end(), confirmed.begin(), confirmed.end());
    scenarios.insert(scenarios.end(), variants.begin(), variants.end());
    SmartCleanupEvaluationReport report = evaluator_.evaluate(scenarios, chosen);

    store_.saveSnapshot({std::string(SmartCleanupSkillRegistry::rulePackVersion),
                         {chosen.begin(), chosen.end()},
                         platform::Platform::current().clock().now(),
                         report.totalCount,
                         static_cast<int>(report.failures.size()),
                         report.confirmedCount});
    // Taken only for the assignment, so readers of the latest report do not wait for an evaluation
    // to finish.
    std::lock_guard guard(lock_);
    latest_ = report;
    return report;
}

void SmartCleanupSelfLearningCoordinator::runSelfTest() {
    DictationLog::write(selfTestLine(evaluate()));
}

// Hands out a copy made under the lock; it is empty until a first evaluation has completed.
std::optional<SmartCleanupEvaluationReport> SmartCleanupSelfLearningCoordinator::latest() const {
    std::lock_guard guard(lock_);
    return latest_;
}

std::string SmartCleanupSelfLearningCoordinator::selfTestLine(const SmartCleanupEvaluationReport& report) {
    std::string skills;
    for (const auto& skill : report.activeSkills) {
        // The comma is added only once the text holds something, so none comes before the first
        // skill.
        skills += skills.empty() ? "" : ",";
        skills += skill.rawValue;
    }
    return "Smart Cleanup self-test: " + std::to_string(report.passedCount) + "/" +
           std::to_string(report.totalCount) + ", failures=" + std::to_string(report.failures.size()) +
           ", confirmed=" + std::to_string(report.confirmedCount) + ", pack=" + report.rulePackVersion +
           ", skills=[" + skills + "]";
}

} // namespace marlet
