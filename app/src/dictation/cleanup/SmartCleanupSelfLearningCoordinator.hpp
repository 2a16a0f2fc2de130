#pragma once

#include "dictation/cleanup/SmartCleanupScenarioStore.hpp"
#include "dictation/cleanup/SmartCleanupSelfTestEvaluator.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// Runs the self-test and decides which list skills production cleanup may use: all five only when
// every protected scenario passes with them and together they cover all five, else the baseline.
// Confirmed corrections and their variants are evaluated too, but never switch a skill.
class SmartCleanupSelfLearningCoordinator {
public:
    using ProtectedCorpusProvider = std::function<std::vector<SmartCleanupScenarioCase>()>;

    SmartCleanupSelfLearningCoordinator(); // the shared store and the built-in protected corpus
    SmartCleanupSelfLearningCoordinator(SmartCleanupScenarioStore store, ProtectedCorpusProvider provider);
    static SmartCleanupSelfLearningCoordinator& shared();

    SmartCleanupEvaluationReport evaluate();
    // Evaluates and logs the outcome; the shell calls it once at launch on the main thread.
    void runSelfTest();
    std::optional<SmartCleanupEvaluationReport> latest() const;

    // "Smart Cleanup self-test: <passed>/<total>, failures=…, confirmed=…, pack=…, skills=[…]"
    static std::string selfTestLine(const SmartCleanupEvaluationReport& report);

private:
    SmartCleanupScenarioStore store_;
    SmartCleanupSelfTestEvaluator evaluator_;
    ProtectedCorpusProvider protectedCorpusProvider_;
    mutable std::mutex lock_;
    std::optional<SmartCleanupEvaluationReport> latest_;
};

} // namespace marlet
