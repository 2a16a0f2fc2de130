/*
 * Counts cloud actions per kind of selection in one stored dictionary and ranks them for the
 * action bar. The dictionary maps a context to its counts by action name. Recording reads it
 * whole, raises one count and writes it whole again, with no lock, so two overlapping calls could
 * lose a count. Promotion reads the same dictionary and builds the same context key, so a use
 * affects later selections of the same category, editability and script.
 */
#include "quick/QuickActionUsageStore.hpp"

#include "common/UnreadableSetting.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace marlet {
namespace {

using UsageDictionary = platform::Defaults::Dictionary;

// The order matters: it decides between equal counts, and the first two of each list are also the
// default pair. A list needs at least two entries, since `promotedActions` takes the first two
// unchecked.
const std::vector<QuickActionID>& usageCandidates(bool editable) {
    static const std::vector<QuickActionID> editableCandidates = {
        QuickActionID::improve,  QuickActionID::translate, QuickActionID::shorter,
        QuickActionID::business, QuickActionID::friendly,  QuickActionID::naturalEnglish};
    static const std::vector<QuickActionID> readOnlyCandidates = {
        QuickActionID::translate, QuickActionID::summarize, QuickActionID::explain, QuickActionID::reply};
    return editable ? editableCandidates : readOnlyCandidates;
}

QuickActionUsageStore::Pair defaultPair(bool editable) {
    return editable ? QuickActionUsageStore::Pair{QuickActionID::improve, QuickActionID::translate}
                    : QuickActionUsageStore::Pair{QuickActionID::translate, QuickActionID::summarize};
}

// The stored contexts; a stored value of another shape is none.
UsageDictionary storedContexts(const std::string& key) {
    return platform::Defaults::standard().dictionary(key).value_or(UsageDictionary{});
}

// A number stored under another type, such as a string, is no count.
std::optional<std::int64_t> usageCount(const platform::Defaults::Value& value) {
    return value.type() == platform::Defaults::Value::Type::integer ? value.asInt() : std::nullopt;
}

// Counts read from a store of any content cannot overflow.
std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    // At the top of the range the sum stays at the maximum instead of wrapping to a negative
    // number, which would rank a much used action last.
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

// The context's counts of the stored form; an entry of another type is no count, and spoils no other.
std::map<std::string, std::int64_t, std::less<>> usageCounts(const UsageDictionary& contexts,
                                                             const std::string& context) {
    // `std::less<>` lets `promotedActions` look up a `string_view` without building a string.
    std::map<std::string, std::int64_t, std::less<>> counts;
    const auto found = contexts.find(context);
    const UsageDictionary* entry = found == contexts.end() ? nullptr : found->second.asDictionary();
    // The conditional makes a temporary copy, which the range loop keeps alive until it ends.
    for (const auto& [action, value] : entry ? *entry : UsageDictionary{}) {
        if (auto count = usageCount(value)) {
            counts.emplace(action, *count);
        }
    }
    return counts;
}

} // namespace

QuickActionUsageStore::QuickActionUsageStore(std::string key, int promotionThreshold)
    : key(std::move(key)), promotionThreshold(promotionThreshold) {}

const QuickActionUsageStore& QuickActionUsageStore::shared() {
    static const QuickActionUsageStore store("quickActions.usage.v1", 5);
    return store;
}

// An editable Russian text gives a key ending in "|editable|cyrillic". The keys are stored, so
// another format would leave the earlier counts unread.
std::string QuickActionUsageStore::contextKey(const QuickActionSelection& selection) {
    return std::string(rawValue(selection.category)) + "|" +
           (selection.isEditable ? "editable" : "readonly") + "|" + std::string(script(selection.text));
}

std::string_view QuickActionUsageStore::script(std::string_view text) {
    std::size_t cyrillic = 0;
    std::size_t latin = 0;
    for (char32_t c : platform::Text::codePoints(text)) {
        // The range spans the Cyrillic and Cyrillic Supplement blocks. Digits, punctuation and
        // accented Latin letters count for neither side.
        if (c >= 0x0400 && c <= 0x052F) {
            ++cyrillic;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ++latin;
        }
    }
    // Cyrillic needs a strict majority: six Cyrillic letters against two Latin ones give
    // "cyrillic", three against three give "latin". Text with neither, such as "123", reaches the
    // last line as "other".
    if (latin < cyrillic) {
        return "cyrillic";
    }
    return latin == 0 ? "other" : "latin";
}

void QuickActionUsageStore::record(QuickActionID action, const QuickActionSelection& selection) const {
    if (!wireName(action)) {
        return;
    }
    auto& defaults = platform::Defaults::standard();
    // Counts stored as another type are the person's all the same: kept before they are replaced.
    if (auto stored = defaults.object(key); stored && !stored->asDictionary()) {
        (void)UnreadableSetting::keepCopy(key, *stored);
    }
    // A stored value that is no dictionary reads as empty here, so counting starts over once the
    // copy above is made.
    UsageDictionary contexts = storedContexts(key);
    const std::string context = contextKey(selection);
    const auto entry = contexts.find(context);
    // Works on a copy of this context's counts; the other contexts stay in `contexts` and are
    // written back as they were read.
    UsageDictionary counts = entry != contexts.end() && entry->second.asDictionary()
                                 ? *entry->second.asDictionary()
                                 : UsageDictionary{};
    const std::string name(rawValue(action));
    const auto found = counts.find(name);
    // A missing count and one of another type both start at 0, so this use makes them 1.
    const std::int64_t before = found == counts.end() ? 0 : usageCount(found->second).value_or(0);
    counts.insert_or_assign(name, saturatingSum(before, 1));
    contexts.insert_or_assign(context, std::move(counts));
    (void)defaults.set(key, std::move(contexts));
}

QuickActionUsageStore::Pair
QuickActionUsageStore::promotedActions(const QuickActionSelection& selection) const {
    const auto counts = usageCounts(storedContexts(key), contextKey(selection));
    std::int64_t total = 0;
    // The total takes in every count of the context, also of actions that are not candidates: five
    // uses of `explain` on editable text reach a threshold of 5, and the candidates, all at 0,
    // then keep their list order.
    for (const auto& [action, count] : counts) {
        total = saturatingSum(total, count);
    }
    if (total < promotionThreshold) {
        return defaultPair(selection.isEditable);
    }
    // `auto` copies the list, so sorting leaves the shared static one in its order.
    auto ranked = usageCandidates(selection.isEditable);
    auto countOf = [&](QuickActionID action) {
        const auto found = counts.find(rawValue(action));
        return found == counts.end() ? std::int64_t{0} : found->second;
    };
    // Stability keeps ties in candidate order: improve 1, translate 3 and shorter 3 promote
    // translate, then shorter.
    std::ranges::stable_sort(ranked,
                             [&](QuickActionID a, QuickActionID b) { return countOf(a) > countOf(b); });
    return {ranked[0], ranked[1]};
}

} // namespace marlet
