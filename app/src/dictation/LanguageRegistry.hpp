#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Which features work in one language.
struct LanguageAbility {
    bool recognition = false;
    bool interfaceShipped = false;
    bool punctuation = false;
    bool textCleanup = false;
    bool layout = false;
    bool modeTriggers = false;

    bool operator==(const LanguageAbility&) const = default;
};

// The one table of languages the app knows and what it can do in each, keyed by two-letter code.
// Immutable; any thread.
namespace LanguageRegistry {

// "en-US", "en_GB" and "EN" give "en".
std::string normalize(std::string_view identifier);
// All false for a language outside the table.
LanguageAbility ability(std::string_view identifier);
// A feature besides recognition works in the language.
bool hasAnyFeature(std::string_view identifier);
// The codes whose ability passes `test`, in ascending order.
std::vector<std::string> codes(const std::function<bool(const LanguageAbility&)>& test);

} // namespace LanguageRegistry
} // namespace marlet
