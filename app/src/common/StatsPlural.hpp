#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::StatsPlural {

// The three word forms the statistics texts choose between; `many` also stands for the other form.
enum class Form { one, few, many };

std::string_view rawValue(Form form);
// Exactly "one", "few" or "many".
std::optional<Form> parse(std::string_view raw);

// The count's form by its magnitude: Russian endings (1, 21: one; 2 to 4, 22: few; 11 to 14 and the
// rest: many), English (1: one, all else many), and any interface language through its plural rules.
Form russianForm(std::int64_t count);
Form englishForm(std::int64_t count);
Form form(std::int64_t count, std::string_view language);
// In the interface language.
Form form(std::int64_t count);

std::string russian(std::int64_t count, std::string_view one, std::string_view few, std::string_view many);
std::string english(std::int64_t count, std::string_view one, std::string_view other);

// The unit word for the count in the interface language, without the number.
std::string days(std::int64_t count);
std::string words(std::int64_t count);
std::string characters(std::int64_t count);
std::string dictations(std::int64_t count);
std::string times(std::int64_t count);
std::string texts(std::int64_t count);

} // namespace marlet::StatsPlural
