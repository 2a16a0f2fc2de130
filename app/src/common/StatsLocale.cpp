/*
 * Decides which language the interface uses and builds the date texts that depend on it. The
 * language comes from the development override, the app setting or the system, in that order, and
 * is kept per thread for the length of one rebuild of the views. The date functions ask language()
 * themselves and format in the current calendar, so a caller passes just a date. The locale
 * functions work on identifiers as text, splitting them with partsOf and comparing languages by a
 * two-letter lower-case prefix.
 */
#include "common/StatsLocale.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Formatters.hpp"
#include "platform/runtime/Rebuild.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace marlet::StatsLocale {
namespace {

std::string prefixOf(std::string_view language) {
    std::string prefix(language.substr(0, 2));
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::ranges::transform(prefix, prefix.begin(), [](unsigned char c) { return std::tolower(c); });
    return prefix;
}

// The language, script, region and the rest ("@..." settings) of a locale identifier.
struct LocaleParts {
    std::string language;
    std::string region;
    std::string settings;
};

// Splits at "_" or "-" and drops the script: "zh_Hant_TW@calendar=gregorian" gives language "zh",
// region "TW" and settings "@calendar=gregorian".
LocaleParts partsOf(std::string_view identifier) {
    LocaleParts parts;
    // The settings are cut off first, since they may hold "_" or "-" themselves and would be split
    // as pieces.
    if (std::size_t at = identifier.find('@'); at != std::string_view::npos) {
        parts.settings = std::string(identifier.substr(at));
        identifier = identifier.substr(0, at);
    }
    std::size_t index = 0;
    for (std::size_t start = 0; start <= identifier.size(); ++index) {
        std::size_t end = std::min(identifier.find_first_of("_-", start), identifier.size());
        std::string_view piece = identifier.substr(start, end - start);
        // The first piece is the language whatever its length. A later one counts as the region
        // when it has two characters, or three starting with a digit such as "419"; a four-letter
        // script matches neither.
        if (index == 0) {
            parts.language = std::string(piece);
        } else if (piece.size() == 2 ||
                   (piece.size() == 3 && std::isdigit(static_cast<unsigned char>(piece[0])))) {
            parts.region = std::string(piece);
        }
        start = end + 1;
    }
    std::ranges::transform(parts.language, parts.language.begin(),
                           [](unsigned char c) { return std::tolower(c); });
    return parts;
}

// The process's locale, as the C library names it ("de_DE.UTF-8" gives "de_DE").
std::string currentLocale() {
    // A null second argument asks for the locale without changing it.
    const char* name = std::setlocale(LC_MESSAGES, nullptr);
    std::string_view text = name ? name : "";
    text = text.substr(0, text.find('.'));
    // The encoding is already gone here, so "C.UTF-8" also arrives as "C" and becomes "en_US".
    return text.empty() || text == "C" || text == "POSIX" ? "en_US" : std::string(text);
}

platform::DateFormatter interfaceFormatter(std::string_view skeleton) {
    return platform::DateFormatter::fromTemplate(language(), skeleton, platform::Calendar::current());
}

std::string upperFirst(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (unicode.isEmpty()) {
        return text;
    }
    // Takes a whole code point, which may be one or two UTF-16 units, and appends the rest from
    // after it. Working on the UTF-8 bytes would break letters such as Cyrillic ones.
    UChar32 first = unicode.char32At(0);
    icu::UnicodeString result(u_toupper(first));
    result.append(unicode, U16_LENGTH(first), unicode.length() - U16_LENGTH(first));
    std::string utf8;
    return result.toUTF8String(utf8);
}

std::string languageNow() {
    // The override is returned as it stands; the setting and the system's choice go through
    // supportedLanguageCode below.
    if (auto code = Localization::developmentLanguageOverride()) {
        return *code;
    }
    std::string chosen = AppLanguage::current();
    if (chosen == AppLanguage::systemCode) {
        chosen = Localization::preferredLocalization().value_or(currentLocale());
    }
    return Localization::supportedLanguageCode(chosen);
}

} // namespace

// Every text of a view asks it: within one rebuild of the views it is read once.
std::string language() {
    thread_local std::uint64_t readIn = 0;
    thread_local std::string read;
    const std::uint64_t rebuild = platform::Rebuild::current();
    // A rebuild number of 0 is never served from the kept copy, so such calls read the language
    // each time. Any other number reuses the copy until the number changes, which keeps the texts
    // of one rebuild in one language on a thread.
    if (rebuild == 0 || rebuild != readIn) {
        read = languageNow();
        readIn = rebuild;
    }
    return read;
}

std::string locale() {
    return locale(language(), currentLocale());
}

// For language "en-GB" and base "ru_RU@calendar=gregorian" the result is
// "en_RU@calendar=gregorian"; a base of "en_US" comes back unchanged.
std::string locale(std::string_view language, std::string_view base) {
    std::string prefix = prefixOf(language);
    LocaleParts parts = partsOf(base);
    if (parts.language == prefix) {
        return std::string(base);
    }
    return prefix + (parts.region.empty() ? "" : "_" + parts.region) + parts.settings;
}

bool languageMatches(std::string_view locale, std::string_view language) {
    LocaleParts parts = partsOf(locale);
    // An empty language in the locale matches nothing, not even an empty `language`, whose prefix
    // would compare equal.
    return !parts.language.empty() && parts.language == prefixOf(language);
}

std::string monthTitle(platform::Date date) {
    std::string text = interfaceFormatter("LLLL yyyy").string(date);
    static constexpr std::array<std::string_view, 8> endings{" г.", "\u00A0г.", "\u202Fг.", "г.",
                                                             " р.", "\u00A0р.", "\u202Fр.", "р."};
    // The forms with a space come before the bare marks: were "г." tried first, "Март 2025 г."
    // would keep a space at its end.
    for (std::string_view ending : endings) {
        if (text.ends_with(ending)) {
            text.resize(text.size() - ending.size());
        }
    }
    return upperFirst(text);
}

std::string formattedMonthName(platform::Date date) {
    return platform::DateFormatter::fixed(language(), "MMMM", platform::Calendar::current()).string(date);
}

std::string englishMonthName(platform::Date date) {
    return platform::DateFormatter::fixed("en_US", "LLLL", platform::Calendar::current()).string(date);
}

std::string monthInRussian(platform::Date date) {
    static constexpr std::array<const char*, 12> months{"январе",   "феврале", "марте",  "апреле",
                                                        "мае",      "июне",    "июле",   "августе",
                                                        "сентябре", "октябре", "ноябре", "декабре"};
    int month = platform::Calendar::current().components(date).month;
    // Months count from 1 and the table from 0; the clamp keeps the index inside the table for any
    // month number.
    return months[static_cast<std::size_t>(std::clamp(month - 1, 0, 11))];
}

std::string dayMonth(std::int64_t day, platform::Date month) {
    platform::Calendar calendar = platform::Calendar::current();
    auto parts = calendar.components(month);
    std::optional<int> length = calendar.daysInMonth(parts.year, parts.month);
    std::optional<platform::Date> start = calendar.monthStart(parts.year, parts.month);
    // A day the month does not have, such as 31 in April, would run into the next month, so just
    // its digits are returned.
    if (!length || !start || day < 1 || day > *length) {
        return std::to_string(day);
    }
    // Noon keeps the day whatever the clock changes of the month.
    platform::Date date = *start + (static_cast<double>(day) - 1) * 86400.0 + 12 * 3600.0;
    return interfaceFormatter("d MMMM").string(date);
}

// Takes the day number from the date itself, so both overloads give the same text for the same
// day.
std::string dayMonth(platform::Date date) {
    return dayMonth(platform::Calendar::current().components(date).day, date);
}

std::string dateWithYear(platform::Date date, bool abbreviated) {
    std::string code = language();
    // For these two the year is left out of the template and added here, which gives "March 5,
    // 2025" and "5 марта 2025" with no year mark after it. Other languages let the template place
    // the year.
    if (code == "ru" || code == "en") {
        std::string text = interfaceFormatter(abbreviated ? "d MMM" : "d MMMM").string(date);
        return text + (code == "en" ? ", " : " ") +
               std::to_string(platform::Calendar::current().components(date).year);
    }
    return interfaceFormatter(abbreviated ? "d MMM yyyy" : "d MMMM yyyy").string(date);
}

} // namespace marlet::StatsLocale
