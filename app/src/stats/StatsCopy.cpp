/*
 * Resolves one stored text for the interface language or for Russian, and formats whole numbers
 * for either Russian or English.
 */
#include "stats/StatsCopy.hpp"

#include "platform/foundation/Formatters.hpp"

namespace marlet {

std::string StatsCopy::text() const {
    return enText.resolved();
}

std::string StatsCopy::ru() const {
    return enText.resolved("ru");
}

std::string StatsCopy::numberText(std::int64_t value, bool russian) {
    return platform::NumberFormatter::decimal(russian ? "ru_RU" : "en_US")
        .string(value)
        .value_or(std::to_string(value));
}

// Compares both languages, so the result does not depend on the interface language.
bool StatsCopy::operator==(const StatsCopy& other) const {
    return enText.english() == other.enText.english() && ru() == other.ru();
}

} // namespace marlet
