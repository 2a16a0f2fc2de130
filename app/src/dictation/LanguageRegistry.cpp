/*
 * Answers what works in a language by looking its code up in one constant table. Lookups first
 * reduce the identifier to its bare lowercase language part, so regional variants share an entry.
 * Listing goes through the same table with a caller's test.
 */
#include "dictation/LanguageRegistry.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace marlet::LanguageRegistry {
namespace {

using Table = std::map<std::string, LanguageAbility, std::less<>>;

// Built on the first call and never changed afterwards. C++ makes that first construction
// thread-safe, so readers need no lock. The values in a row are positional and must follow the
// field order of LanguageAbility.
const Table& table() {
    // recognition, interface shipped, punctuation, text cleanup, layout, mode triggers
    static const Table languages{
        {"ru", {true, true, true, true, true, true}},     {"en", {true, true, false, true, true, false}},
        {"es", {true, true, false, false, false, false}}, {"it", {true, true, false, false, false, false}},
        {"pt", {true, true, false, false, false, false}}, {"de", {true, true, false, false, false, false}},
        {"fr", {true, true, false, false, false, false}}, {"nl", {true, true, false, false, false, false}},
        {"pl", {true, true, false, false, false, false}}, {"uk", {true, true, false, false, true, false}},
        {"tr", {true, true, false, false, false, false}}, {"id", {true, true, false, false, false, false}},
        {"vi", {true, true, false, false, false, false}}, {"ja", {true, true, false, false, false, false}},
        {"ar", {true, true, false, false, false, false}}, {"el", {true, true, false, false, true, false}},
    };
    return languages;
}

} // namespace

std::string normalize(std::string_view identifier) {
    // Without a separator the search gives npos and the whole identifier is kept.
    std::string code(identifier.substr(0, identifier.find_first_of("-_")));
    std::ranges::transform(code, code.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

LanguageAbility ability(std::string_view identifier) {
    auto found = table().find(normalize(identifier));
    // An unknown code gives the all-false default instead of failing: "zh-Hans" becomes "zh",
    // which has no row.
    return found == table().end() ? LanguageAbility{} : found->second;
}

bool hasAnyFeature(std::string_view identifier) {
    const LanguageAbility a = ability(identifier);
    // Recognition is left out on purpose of the test, so a language that could only be recognised
    // would give false.
    return a.interfaceShipped || a.punctuation || a.textCleanup || a.layout || a.modeTriggers;
}

std::vector<std::string> codes(const std::function<bool(const LanguageAbility&)>& test) {
    std::vector<std::string> found;
    // The map is sorted by key, which gives the ascending order without a separate sort.
    for (const auto& [code, ability] : table()) {
        if (test(ability)) {
            found.push_back(code);
        }
    }
    return found;
}

} // namespace marlet::LanguageRegistry
