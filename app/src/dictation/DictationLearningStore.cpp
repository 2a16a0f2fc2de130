/*
 * Stores the learned replacement rules under one settings key, applies them to text and remembers
 * the last delivered dictation in memory. Learning or forgetting a rule loads the whole list,
 * edits it and saves it, so two overlapping changes would lose one; this is why the writers have
 * to stay on one thread. Applying a rule set filters it by application, orders it and then
 * rewrites the text rule by rule in UTF-16.
 */
#include "dictation/DictationLearningStore.hpp"

#include "common/StoredList.hpp"
#include "common/UnreadableSetting.hpp"
#include "dictation/LearnedRulePattern.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <set>

namespace marlet {
namespace {

using Rule = LearnedDictationReplacement;
using Text = platform::Text;

std::optional<std::string> bundleOf(const std::optional<DictationContext>& context) {
    return context ? std::optional(context->bundleID) : std::nullopt;
}

// Keeps the order of the rules, on which the newest-first result of `learnedTerms` depends.
std::vector<Rule> holding(std::vector<Rule> rules, const std::optional<std::string>& bundleID) {
    std::erase_if(rules, [&](const Rule& rule) { return !rule.holdsFor(bundleID); });
    return rules;
}

// The replacement is left out of the comparison, so teaching "api" a new replacement displaces the
// old rule for "Api" in the same scope and application.
bool sameTarget(const Rule& a, const Rule& b) {
    return a.scope == b.scope && a.bundleID == b.bundleID &&
           Text::lowercased(a.source) == Text::lowercased(b.source);
}

} // namespace

DictationLearningStore::DictationLearningStore() : DictationLearningStore(platform::Defaults::standard()) {}

DictationLearningStore::DictationLearningStore(platform::Defaults defaults)
    : defaults_(std::move(defaults)),
      tokenRegex_(platform::Regex::compile(DictationCorrectionCandidate::tokenPattern).value()) {}

DictationLearningStore& DictationLearningStore::shared() {
    return platform::Platform::current().shared<DictationLearningStore>();
}

// Returns only the entries that decoded. The damage found on the way is not reported here;
// `saveRules` decodes the old value again to find it.
std::vector<LearnedDictationReplacement> DictationLearningStore::loadRules() const {
    const auto stored = defaults_.data(rulesKey);
    if (!stored) {
        return {};
    }
    return Rule::decode(stored->bytes).items;
}

// What did not decode is kept aside before the list it came in is replaced.
void DictationLearningStore::saveRules(const std::vector<LearnedDictationReplacement>& rules) {
    // Callers save a list that came from `loadRules` and so already lacks the damaged entries.
    // Without this look at the old value, the next learned rule would erase them for good. A value
    // that is not data at all is kept whole.
    if (auto old = defaults_.object(rulesKey)) {
        if (const auto* data = old->asData(); !data) {
            UnreadableSetting::keepCopy(rulesKey, *old);
        } else if (auto decoded = Rule::decode(data->bytes); decoded.damage.any()) {
            (void)StoredList::setAside("dictation learning", "rules", rulesKey, data->bytes, decoded.damage);
        }
    }
    if (rules.empty()) {
        (void)defaults_.remove(rulesKey);
        return;
    }
    (void)defaults_.set(rulesKey, platform::Defaults::Data{Rule::encode(rules)});
}

void DictationLearningStore::learnRule(const LearnedDictationReplacement& rule) {
    auto rules = loadRules();
    std::erase_if(rules, [&](const Rule& stored) { return sameTarget(stored, rule); });
    rules.insert(rules.begin(), rule);
    saveRules(rules);
}

void DictationLearningStore::forgetRule(std::string_view id) {
    auto rules = loadRules();
    std::erase_if(rules, [&](const Rule& stored) { return stored.id == id; });
    saveRules(rules);
}

// Goes straight to the settings instead of through `saveRules`, so nothing is set aside.
void DictationLearningStore::clearAll() {
    (void)defaults_.remove(rulesKey);
}

std::string DictationLearningStore::applyRules(std::string_view text,
                                               const std::optional<DictationContext>& context) const {
    return applyRules(text, loadRules(), bundleOf(context));
}

std::string DictationLearningStore::applyRules(std::string_view text,
                                               const std::vector<LearnedDictationReplacement>& rules,
                                               const std::optional<std::string>& bundleID) {
    // Points into `rules`, which has to outlive the call's work. The temporary list passed by the
    // other overload does, since it lives until that return expression ends.
    struct Applied {
        const Rule* rule;
        std::shared_ptr<const LearnedRulePattern> made;
    };
    std::vector<Applied> ordered;
    for (const auto& rule : rules) {
        if (rule.holdsFor(bundleID)) {
            ordered.push_back({&rule, LearnedRulePattern::of(rule.source)});
        }
    }
    // Longer sources go first so that a short one cannot break up a longer phrase: "New York City"
    // runs before "New York". Scope outranks length, and the stable sort leaves equal rules in
    // their given order.
    std::ranges::stable_sort(ordered, [](const Applied& a, const Applied& b) {
        if (a.rule->scope != b.rule->scope) {
            return a.rule->scope == DictationLearningScope::application;
        }
        return a.made->characters > b.made->characters;
    });
    // One conversion for all the rules: each runs over the result of the one before.
    std::u16string result = Text::toUtf16(text);
    // The folded copy lets `mayMatch` rule out a pattern before the regex runs. It has to be
    // renewed after each replacement, because the next rule is tested against the changed text.
    std::u16string folded = Text::caseFolded(result);
    std::set<std::string_view> seen;
    for (const auto& [rule, made] : ordered) {
        // The first rule for a source wins, so an application rule hides a global one for the same
        // words. The source is marked as seen even when its rule then turns out not to match.
        if (!seen.insert(made->lowered).second || !made->pattern || !made->mayMatch(folded)) {
            continue;
        }
        // The replacement is escaped so that it goes in as literal text and not as a template with
        // group references.
        if (auto replaced = made->pattern->replacingAll(
                result, Text::toUtf16(platform::Regex::escapedTemplate(rule->replacement)))) {
            result = std::move(*replaced);
            folded = Text::caseFolded(result);
        }
    }
    return Text::toUtf8(result);
}

std::vector<std::string>
DictationLearningStore::learnedTerms(const std::optional<DictationContext>& context) const {
    std::vector<std::string> terms;
    std::set<std::string> seen;
    for (const auto& rule : holding(loadRules(), bundleOf(context))) {
        // With "API" newer than "api", only "API" is returned, in its own spelling.
        if (seen.insert(Text::lowercased(rule.replacement)).second) {
            terms.push_back(rule.replacement);
        }
    }
    return terms;
}

void DictationLearningStore::rememberDelivered(std::string sourceText, std::string deliveredText,
                                               std::optional<DictationContext> context,
                                               SmartCleanupMode cleanupMode) {
    latestDelivered_ =
        LastDeliveredDictation{std::move(sourceText), std::move(deliveredText), std::move(context),
                               cleanupMode, platform::Clock::active().now()};
}

std::optional<DictationCorrectionCandidate>
DictationLearningStore::correctionCandidate(std::string_view delivered, std::string_view corrected) const {
    return DictationCorrectionCandidate::derive(tokenRegex_, delivered, corrected);
}

} // namespace marlet
