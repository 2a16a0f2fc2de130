/*
 * Builds the locale-dependent number, month and duration texts of the statistics. Numbers follow
 * the interface language from StatsLocale, while the date functions take a language and turn it
 * into a locale identifier in dateFormatter, which the month functions share. Those then clean up
 * what the formatter returns.
 */
#include "common/StatsFormat.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "common/StatsNumbers.hpp"
#include "platform/foundation/Calendar.hpp"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace marlet::StatsFormat {
namespace {

// `piece` must not be empty: find would match it at 0 each time and the loop would not end.
std::string withoutAll(std::string text, std::string_view piece) {
    for (std::size_t at; (at = text.find(piece)) != std::string::npos;) {
        text.erase(at, piece.size());
    }
    return text;
}

} // namespace

std::string languageCode() {
    return StatsLocale::language();
}

DurationParts durationParts(double seconds) {
    // Rounding comes before the split, so the minutes part cannot reach 60: 3599 seconds round to
    // 60 minutes and give 1 hour 0 minutes.
    std::int64_t minutes = std::max<std::int64_t>(0, StatsNumbers::rounded(seconds / 60));
    return {minutes / 60, minutes % 60};
}

std::string number(std::int64_t value) {
    return platform::NumberFormatter::decimal(StatsLocale::language())
        .string(value)
        .value_or(std::to_string(value));
}

platform::DateFormatter dateFormatter(std::string_view skeleton, std::string_view language) {
    return platform::DateFormatter::fromTemplate(
        Localization::localeIdentifier(Localization::languageCode(language)), skeleton,
        platform::Calendar::current());
}

std::string monthName(platform::Date date, std::string_view language) {
    return dateFormatter("LLLL", language).string(date);
}

std::string shortMonthName(platform::Date date, std::string_view language) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(withoutAll(dateFormatter("LLL", language).string(date), "."));
    // Case rules differ between locales (the Turkish dotted and dotless i), so lower-casing uses
    // the locale of the name.
    text.toLower(icu::Locale(Localization::localeIdentifier(Localization::languageCode(language)).c_str()));
    std::string lowered;
    return text.toUTF8String(lowered);
}

std::string monthYear(platform::Date date, std::string_view language) {
    // The mark follows a plain, a no-break or (in ICU's data) a narrow no-break space.
    std::string text = dateFormatter("LLLL yyyy", language).string(date);
    for (std::string_view mark : {" г.", "\u00A0г.", "\u202Fг."}) {
        text = withoutAll(std::move(text), mark);
    }
    return text;
}

} // namespace marlet::StatsFormat
