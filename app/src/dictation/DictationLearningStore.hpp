#pragma once

#include "dictation/DictationContext.hpp"
#include "dictation/DictationCorrectionCandidate.hpp"
#include "dictation/LearnedDictationReplacement.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The most recent dictation that reached a field, in memory only: what the correction dialog offers
// to fix.
struct LastDeliveredDictation {
    std::string sourceText;
    std::string deliveredText;
    std::optional<DictationContext> context;
    SmartCleanupMode cleanupMode = SmartCleanupMode::literal;
    platform::Date createdAt;

    bool operator==(const LastDeliveredDictation&) const = default;
};

// The learned replacements, stored in the settings (never cached: every operation reads them again),
// applied to addressed dictations and given to the recognition prompt; and the last delivered
// dictation. Reads may come from any thread; the writers and `latestDelivered` run on the main thread.
class DictationLearningStore {
public:
    static constexpr std::string_view rulesKey = "dictationLearning.rules.v1";

    DictationLearningStore();
    explicit DictationLearningStore(platform::Defaults defaults);

    // The store on the standard settings, made on first use.
    static DictationLearningStore& shared();

    // Newest first; empty when the key is absent or its value unreadable.
    std::vector<LearnedDictationReplacement> loadRules() const;
    // An empty list removes the key. An unreadable stored value is kept aside before it is replaced.
    void saveRules(const std::vector<LearnedDictationReplacement>& rules);
    // Adds the rule first, replacing the rules for the same source (compared without case) in the
    // same scope and application.
    void learnRule(const LearnedDictationReplacement& rule);
    void forgetRule(std::string_view id);
    void clearAll();

    // The text with the rules that hold in the context applied, longer sources and application rules
    // first, each rule on the result of the one before.
    std::string applyRules(std::string_view text, const std::optional<DictationContext>& context) const;
    static std::string applyRules(std::string_view text,
                                  const std::vector<LearnedDictationReplacement>& rules,
                                  const std::optional<std::string>& bundleID);
    // The replacements of the rules that hold in the context, newest first, without repeats that differ
    // only in case.
    std::vector<std::string> learnedTerms(const std::optional<DictationContext>& context) const;

    void rememberDelivered(std::string sourceText, std::string deliveredText,
                           std::optional<DictationContext> context, SmartCleanupMode cleanupMode);
    const std::optional<LastDeliveredDictation>& latestDelivered() const { return latestDelivered_; }

    std::optional<DictationCorrectionCandidate> correctionCandidate(std::string_view delivered,
                                                                    std::string_view corrected) const;

private:
    platform::Defaults defaults_;
    std::optional<LastDeliveredDictation> latestDelivered_;
    platform::Regex tokenRegex_;
};

} // namespace marlet
