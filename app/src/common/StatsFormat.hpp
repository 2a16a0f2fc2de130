#pragma once

#include "platform/foundation/Formatters.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet::StatsFormat {

struct DurationParts {
    std::int64_t hours = 0;
    std::int64_t minutes = 0; // 0 to 59
    bool operator==(const DurationParts&) const = default;
};

// The interface language, the default language of the operations below.
std::string languageCode();

// Whole minutes (seconds ÷ 60, halves away from zero, never below 0) as hours and minutes. Seconds
// that are not a number count as 0; minutes beyond the 64-bit range are held at its end.
DurationParts durationParts(double seconds);

// The integer with the grouping of the interface language ("1,234", "1 234").
std::string number(std::int64_t value);

// A formatter of the localized format for a template in the locale of `language` ("ru" gives
// "ru_RU"), in the current calendar.
platform::DateFormatter dateFormatter(std::string_view skeleton, std::string_view language);

// The stand-alone full name of the date's month ("September", "вересень"), in the locale of
// `language` (a language or locale identifier).
std::string monthName(platform::Date date, std::string_view language = languageCode());
// The short month name without dots, lower-cased ("sep", "сент").
std::string shortMonthName(platform::Date date, std::string_view language = languageCode());
// "September 2025", "сентябрь 2025" (without the Russian year mark).
std::string monthYear(platform::Date date, std::string_view language = languageCode());

} // namespace marlet::StatsFormat
