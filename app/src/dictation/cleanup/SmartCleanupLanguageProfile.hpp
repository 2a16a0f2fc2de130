#pragma once

#include "dictation/cleanup/SmartCleanupTrace.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

enum class SmartCleanupBacktrackKind { replaceTail, discardClause };

// A spoken correction marker, with its punctuation and spaces.
struct SmartCleanupBacktrackRule {
    SmartCleanupRuleID id;
    std::string markerPattern;
    SmartCleanupBacktrackKind kind = SmartCleanupBacktrackKind::replaceTail;
};

// One hesitation filler token, without boundaries.
struct SmartCleanupFillerRule {
    SmartCleanupRuleID id;
    std::string tokenPattern;
};

// A spoken punctuation or layout command and the literal text that stands for it.
struct SmartCleanupCommandRule {
    SmartCleanupRuleID id;
    std::string phrasePattern;
    std::string replacement;
};

// A spoken unit after a number; compact units follow the digits without a space.
struct SmartCleanupUnitRule {
    SmartCleanupRuleID id;
    std::string unitPattern;
    std::string suffix;
    bool compact = false;
};

using SmartCleanupNumberWords = std::map<std::string, std::int64_t>;

// Everything language-specific in smart cleanup. Patterns are in ICU syntax; words are lower-case.
struct SmartCleanupLanguageProfile {
    SmartCleanupLanguageID id;
    std::vector<SmartCleanupBacktrackRule> backtrackRules;
    std::set<std::string> unsafeCorrectionStarts;
    std::vector<SmartCleanupFillerRule> fillerRules;
    // A phrase that contains a shorter command phrase stands before it.
    std::vector<SmartCleanupCommandRule> commandRules;
    std::vector<std::string> listMarkers;
    // Pattern fragments, joined as they stand.
    std::vector<std::string> explicitNumberPrefixes;
    SmartCleanupNumberWords cardinalNumbers;
    // The cardinals plus the ordinals that are not cardinals; on a shared word the cardinal wins.
    SmartCleanupNumberWords listNumbers;
    SmartCleanupNumberWords listOrdinalNumbers;
    SmartCleanupNumberWords listDiscourseNumbers;
    std::vector<std::string> listHeaderCues;
    std::vector<SmartCleanupUnitRule> unitRules;

    // A decimal integer as written, else the number word (list numbers when asked for and present,
    // then cardinals).
    std::optional<std::int64_t> numberValue(std::u16string_view token, bool useListNumbers) const;
};

using SmartCleanupProfile = std::shared_ptr<const SmartCleanupLanguageProfile>;
using SmartCleanupProfiles = std::vector<SmartCleanupProfile>;

// The words of a table, in table order.
std::vector<std::string> wordsOf(const SmartCleanupNumberWords& words);
// The value of a spoken word in a table, compared lower-cased.
std::optional<std::int64_t> lookUp(const SmartCleanupNumberWords& words, std::u16string_view token);

// Reads a whole decimal integer: an optional sign, then ASCII digits, within 64 bits.
std::optional<std::int64_t> parseDecimalInteger(std::u16string_view token);

} // namespace marlet
