#include "platform/foundation/Formatters.hpp"

#include <cmath>
#include <memory>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace marlet::platform {
namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

icu::Locale localeOf(std::string_view identifier) {
    return icu::Locale(std::string(identifier).c_str());
}

} // namespace

DateFormatter DateFormatter::fixed(std::string_view localeIdentifier, std::string_view pattern,
                                   const Calendar& calendar) {
    return DateFormatter(std::string(localeIdentifier), std::string(pattern), calendar.timeZone());
}

DateFormatter DateFormatter::fromTemplate(std::string_view localeIdentifier, std::string_view skeleton,
                                          const Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(localeOf(localeIdentifier), status));
    std::string pattern;
    if (U_SUCCESS(status) && generator) {
        icu::UnicodeString best = generator->getBestPattern(unicode(skeleton), status);
        if (U_SUCCESS(status)) {
            pattern = utf8(best);
        }
    }
    return DateFormatter(std::string(localeIdentifier), std::move(pattern), calendar.timeZone());
}

std::string DateFormatter::string(Date date) const {
    if (pattern_.empty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(unicode(pattern_), localeOf(locale_), status);
    if (U_FAILURE(status)) {
        return {};
    }
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(unicode(timeZone_)));
    icu::UnicodeString formatted;
    formatter.format(date.unix() * 1000.0, formatted);
    return utf8(formatted);
}

std::vector<std::string> DateFormatter::shortStandaloneWeekdaySymbols(std::string_view localeIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(localeOf(localeIdentifier), status);
    if (U_FAILURE(status)) {
        return {};
    }
    int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED);
    std::vector<std::string> result;
    // ICU's list keeps an empty first entry so that Sunday is 1.
    for (int32_t i = 1; i < count; ++i) {
        result.push_back(utf8(names[i]));
    }
    return result;
}

namespace {

std::unique_ptr<icu::NumberFormat> numberFormat(const NumberFormatter& settings) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = localeOf(settings.localeIdentifier);
    std::unique_ptr<icu::NumberFormat> formatter(
        settings.style == NumberFormatter::Style::percent
            ? icu::NumberFormat::createPercentInstance(locale, status)
            : icu::NumberFormat::createInstance(locale, status));
    if (U_FAILURE(status) || !formatter) {
        return nullptr;
    }
    if (settings.minimumFractionDigits) {
        formatter->setMinimumFractionDigits(*settings.minimumFractionDigits);
    }
    if (settings.maximumFractionDigits) {
        formatter->setMaximumFractionDigits(*settings.maximumFractionDigits);
    }
    return formatter;
}

std::optional<std::string> nonEmpty(const icu::UnicodeString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(utf8(text));
}

} // namespace

std::optional<std::string> NumberFormatter::string(double value) const {
    auto formatter = numberFormat(*this);
    if (!formatter || !std::isfinite(value)) {
        return std::nullopt;
    }
    icu::UnicodeString text;
    return nonEmpty(formatter->format(value, text));
}

std::optional<std::string> NumberFormatter::string(std::int64_t value) const {
    auto formatter = numberFormat(*this);
    if (!formatter) {
        return std::nullopt;
    }
    icu::UnicodeString text;
    return nonEmpty(formatter->format(static_cast<int64_t>(value), text));
}

} // namespace marlet::platform
