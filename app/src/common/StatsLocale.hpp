#pragma once

#include "platform/runtime/Date.hpp"

#include <string>
#include <string_view>

namespace marlet::StatsLocale {

// The effective interface language code, always one of the interface languages: the development
// override, else the app-language setting, else the bundle's first preferred localization (or the
// current locale), reduced to a supported code. Resolved afresh on every call.
std::string language();

// Locales are identifiers ("ru_RU", "en_US@calendar=gregorian").
// The current locale with the interface language in place of its own.
std::string locale();
// `base` unchanged when its language is the first two letters of `language`; otherwise `base` with
// that language, no script, and its region and settings.
std::string locale(std::string_view language, std::string_view base);
bool languageMatches(std::string_view locale, std::string_view language);

// Month and date texts in the interface language (a formatter of the bare language code, in the
// current calendar's time zone).
// "Март 2025", "September 2025": the month and year, without a trailing year mark, capitalised.
std::string monthTitle(platform::Date date);
// The month name of the fixed format "MMMM" (the genitive in Russian: "марта").
std::string formattedMonthName(platform::Date date);
// The English stand-alone month name, whatever the interface language.
std::string englishMonthName(platform::Date date);
// The Russian name of the date's month in the prepositional case, as in "в сентябре".
std::string monthInRussian(platform::Date date);
// "5 марта", "March 5": the day of the month of `month`; the day's digits when it makes no date.
std::string dayMonth(std::int64_t day, platform::Date month);
std::string dayMonth(platform::Date date);
// "5 мар 2025", "Mar 5, 2025", "5. März 2025".
std::string dateWithYear(platform::Date date, bool abbreviated);

} // namespace marlet::StatsLocale
