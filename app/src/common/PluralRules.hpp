#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

namespace InterfacePlural {

enum class Category { zero, one, two, few, many, other };

std::string_view rawValue(Category category);
std::optional<Category> parse(std::string_view raw);

} // namespace InterfacePlural

// The integer plural rules of the interface languages, with a two-form rule for any other language.
namespace PluralRules {

std::vector<InterfacePlural::Category> categories(std::string_view language);
InterfacePlural::Category category(long long count, std::string_view language);
// The position of the count's category in the language's list; 0 when it is not there.
int categoryIndex(long long count, std::string_view language);

} // namespace PluralRules
} // namespace marlet
