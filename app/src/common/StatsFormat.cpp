#include "common/StatsFormat.hpp"

#include "common/Localization.hpp"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace marlet::StatsFormat {

std::string monthName(platform::Date date, std::string_view language) {
    icu::Locale locale(Localization::localeIdentifier(Localization::languageCode(language)).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return {};
    }
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("LLLL"), status);
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) {
        return {};
    }
    icu::UnicodeString formatted;
    formatter.format(date.unix() * 1000.0, formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

} // namespace marlet::StatsFormat
