/*
 * Turns dates, weekday names and numbers into UTF-8 text through ICU. Formatting a date starts
 * from a pattern, either given outright or derived from a template and the person's hour setting;
 * the pattern, locale and time zone then pick a kept ICU formatter at the moment of formatting.
 * Numbers take a similar path, keyed by their settings. Best patterns are shared by the whole
 * process under a lock, while ICU formatters are kept per thread. An ICU refusal surfaces as an
 * empty string, an empty list or no value, never as an error code.
 */
#include "platform/foundation/Formatters.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/KeptFormatter.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace marlet::platform {
namespace {

// The length is passed along, so the view needs no terminating zero; it must fit in 32 bits.
icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

icu::Locale localeOf(std::string_view identifier) {
    // ICU reads up to a terminating zero, which a view may lack, hence the temporary string.
    return icu::Locale(std::string(identifier).c_str());
}

// A locale's best pattern for a template, worked out once a process: ICU's generator loads much of the
// locale's data each time it is made.
std::string bestPattern(std::string_view localeIdentifier, std::string_view skeleton) {
    static std::mutex lock;
    static std::map<std::pair<std::string, std::string>, std::string, std::less<>> patterns;
    std::pair<std::string, std::string> key{localeIdentifier, skeleton};
    // Held while the generator runs too, so two threads asking for the same key never both build
    // it; the others wait.
    std::lock_guard<std::mutex> guard(lock);
    if (auto found = patterns.find(key); found != patterns.end()) {
        return found->second;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(localeOf(localeIdentifier), status));
    // Stays empty when ICU fails, and is stored like that: the failure is not retried, and
    // formatting with it gives an empty string.
    std::string pattern;
    if (U_SUCCESS(status) && generator) {
        icu::UnicodeString best = generator->getBestPattern(unicode(skeleton), status);
        if (U_SUCCESS(status)) {
            pattern = utf8(best);
        }
    }
    return patterns.emplace(std::move(key), std::move(pattern)).first->second;
}

// This thread's formatter of a pattern in a locale and a time zone, or none when ICU refuses them.
const icu::SimpleDateFormat* formatterOf(const std::string& locale, const std::string& pattern,
                                         const std::string& timeZone) {
    // The key must hold everything the lambda reads; a value left out would let one caller get a
    // formatter built for another.
    return keptFormatter<icu::SimpleDateFormat>(std::make_tuple(locale, pattern, timeZone), [&] {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), localeOf(locale), status);
        if (U_FAILURE(status)) {
            formatter.reset();
        } else {
            // The formatter takes ownership of the zone. ICU answers an unknown zone name with a
            // zone that behaves as GMT, not with a failure.
            formatter->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(timeZone)));
        }
        return formatter;
    });
}

} // namespace

DateFormatter DateFormatter::fixed(std::string_view localeIdentifier, std::string_view pattern,
                                   const Calendar& calendar) {
    // The pattern is used as given, so the person's hour setting has no effect here.
    return DateFormatter(std::string(localeIdentifier), std::string(pattern), calendar.timeZone());
}

DateFormatter::HourCycle DateFormatter::personsHourCycle() {
    if (!Platform::exists()) {
        return HourCycle::locale;
    }
    Defaults& defaults = Defaults::standard();
    // The 24-hour setting is asked first and wins when both are on; an unset one counts as off.
    if (defaults.boolValue(force24HourKey).value_or(false)) {
        return HourCycle::twentyFour;
    }
    return defaults.boolValue(force12HourKey).value_or(false) ? HourCycle::twelve : HourCycle::locale;
}

DateFormatter DateFormatter::fromTemplate(std::string_view localeIdentifier, std::string_view skeleton,
                                          const Calendar& calendar) {
    std::string fields(skeleton);
    if (HourCycle cycle = personsHourCycle(); cycle != HourCycle::locale) {
        // In a template, 'j' stands for the locale's own hour form: "jmm" becomes "Hmm" or "hmm".
        // Done before the lookup, so each choice has its own kept pattern.
        std::ranges::replace(fields, 'j', cycle == HourCycle::twentyFour ? 'H' : 'h');
    }
    return DateFormatter(std::string(localeIdentifier), bestPattern(localeIdentifier, fields),
                         calendar.timeZone());
}

std::string DateFormatter::string(Date date) const {
    if (pattern_.empty()) {
        return {};
    }
    const icu::SimpleDateFormat* formatter = formatterOf(locale_, pattern_, timeZone_);
    if (!formatter) {
        return {};
    }
    icu::UnicodeString formatted;
    // ICU counts in milliseconds: 1.5 seconds becomes 1500.0.
    formatter->format(date.unix() * 1000.0, formatted);
    return utf8(formatted);
}

std::vector<std::string> DateFormatter::shortStandaloneWeekdaySymbols(std::string_view localeIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(localeOf(localeIdentifier), status);
    if (U_FAILURE(status)) {
        return {};
    }
    int32_t count = 0;
    // The array belongs to `symbols`, so the names are copied out before it goes.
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

// This thread's formatter of the settings, or none when ICU refuses them.
const icu::NumberFormat* numberFormat(const NumberFormatter& settings) {
    auto key = std::make_tuple(settings.localeIdentifier, settings.style, settings.minimumFractionDigits,
                               settings.maximumFractionDigits);
    return keptFormatter<icu::NumberFormat>(std::move(key), [&] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = localeOf(settings.localeIdentifier);
        // The percent style multiplies by 100: 0.25 reads as 25 percent.
        std::unique_ptr<icu::NumberFormat> formatter(
            settings.style == NumberFormatter::Style::percent
                ? icu::NumberFormat::createPercentInstance(locale, status)
                : icu::NumberFormat::createInstance(locale, status));
        if (U_FAILURE(status) || !formatter) {
            return std::unique_ptr<icu::NumberFormat>();
        }
        // Order matters when the two conflict, as ICU keeps the latest: minimum 3 then maximum 2
        // gives 2 for both.
        if (settings.minimumFractionDigits) {
            formatter->setMinimumFractionDigits(*settings.minimumFractionDigits);
        }
        if (settings.maximumFractionDigits) {
            formatter->setMaximumFractionDigits(*settings.maximumFractionDigits);
        }
        return formatter;
    });
}

std::optional<std::string> nonEmpty(const icu::UnicodeString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(utf8(text));
}

} // namespace

std::optional<std::string> NumberFormatter::string(double value) const {
    const icu::NumberFormat* formatter = numberFormat(*this);
    // ICU would write out infinity and NaN as symbols; here they yield no value.
    if (!formatter || !std::isfinite(value)) {
        return std::nullopt;
    }
    icu::UnicodeString text;
    return nonEmpty(formatter->format(value, text));
}

// Kept apart from the double overload because a double holds whole numbers exactly only up to
// 2^53; larger ones would lose digits.
std::optional<std::string> NumberFormatter::string(std::int64_t value) const {
    const icu::NumberFormat* formatter = numberFormat(*this);
    if (!formatter) {
        return std::nullopt;
    }
    icu::UnicodeString text;
    return nonEmpty(formatter->format(static_cast<int64_t>(value), text));
}

} // namespace marlet::platform
