#pragma once

#include "common/StoredList.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Where a learned replacement applies: everywhere, or only in the application it records.
enum class DictationLearningScope { global, application };

inline constexpr platform::RawValues<DictationLearningScope, 2> dictationLearningScopeNames{{{
    {DictationLearningScope::global, "global"},
    {DictationLearningScope::application, "application"},
}}};

constexpr std::string_view rawValue(DictationLearningScope scope) {
    return dictationLearningScopeNames.rawValue(scope);
}

// One word-level correction the person confirmed: `source` as recognition wrote it, `replacement` as
// it is to be written. Only an application rule carries the application's identifier and name.
struct LearnedDictationReplacement {
    std::string id;
    std::string source;
    std::string replacement;
    DictationLearningScope scope = DictationLearningScope::global;
    std::optional<std::string> bundleID;
    std::optional<std::string> appName;
    platform::Date createdAt;

    // A global rule drops the application fields; a fresh rule gets a new id and the current time.
    LearnedDictationReplacement(std::string source, std::string replacement, DictationLearningScope scope,
                                std::optional<std::string> bundleID, std::optional<std::string> appName,
                                std::optional<std::string> id = std::nullopt,
                                std::optional<platform::Date> createdAt = std::nullopt);

    // Whether the rule applies while dictating into the application with this identifier.
    bool holdsFor(const std::optional<std::string>& contextBundleID) const;
    bool operator==(const LearnedDictationReplacement&) const = default;

    // The stored form: one compact JSON array of rules in the given order.
    static std::string encode(const std::vector<LearnedDictationReplacement>& rules);
    // The rules that decode, each on its own: one with a missing key, a wrong type, an unknown
    // scope or a byte that is not UTF-8 costs only itself.
    static StoredList::Decoded<LearnedDictationReplacement> decode(std::string_view json);
};

} // namespace marlet
