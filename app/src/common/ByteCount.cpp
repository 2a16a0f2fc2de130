/*
 * Turns byte counts and plain numbers into localized text with ICU. Number formatters are kept per
 * thread under a key made of their settings, so repeated calls avoid building them again. A byte
 * count is first scaled to a unit, then formatted in the interface language, and finally has its
 * kilobyte symbol capitalized; zero takes a path of its own that swaps the digit for a word.
 */
#include "common/ByteCount.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "platform/foundation/KeptFormatter.hpp"
#include "platform/foundation/Text.hpp"

#include <array>
#include <optional>
#include <tuple>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/rbnf.h>
#include <utility>

namespace marlet {

namespace {

// This thread's formatter in `locale` of figures with at most `maxFractionDigits` fraction digits,
// in `unit` as wide as `width` where a unit is given, grouped or not where that is given.
const icu::number::LocalizedNumberFormatter& figureFormatter(const std::string& locale, int maxFractionDigits,
                                                             const icu::MeasureUnit* unit,
                                                             UNumberUnitWidth width,
                                                             std::optional<bool> grouping) {
    // The key must hold every setting the builder below uses. A setting left out of it would let a
    // call receive a formatter made for different values.
    auto key = std::make_tuple(locale, maxFractionDigits, std::string(unit ? unit->getIdentifier() : ""),
                               static_cast<int>(width), grouping);
    return *platform::keptFormatter<icu::number::LocalizedNumberFormatter>(std::move(key), [&] {
        // This is an upper limit, not a fixed width: with two digits allowed, 1.5 stays "1.5" and
        // 2 stays "2".
        auto formatter = icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()))
                             .precision(icu::number::Precision::maxFraction(maxFractionDigits));
        if (unit) {
            formatter = std::move(formatter).unit(*unit).unitWidth(width);
        }
        // Without a value, the grouping is left at ICU's default for the locale.
        if (grouping) {
            formatter = std::move(formatter).grouping(*grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
        }
        return std::make_unique<icu::number::LocalizedNumberFormatter>(std::move(formatter));
    });
}

// `value` with the unit's name as the interface language writes it ("547,4 МБ", "3 bytes").
std::string withUnit(double value, const icu::MeasureUnit& unit, int maxFractionDigits,
                     UNumberUnitWidth width) {
    const std::string locale = Localization::localeIdentifier(StatsLocale::language());
    UErrorCode status = U_ZERO_ERROR;
    std::string text;
    figureFormatter(locale, maxFractionDigits, &unit, width, std::nullopt)
        .formatDouble(value, status)
        .toString(status)
        .toUTF8String(text);
    return text;
}

// Zero kilobytes with the zero spelled out in the interface language ("Zero KB", "Ноль кБ"); the
// figure as it stands when the language has no words for it.
std::string spelledZeroKilobytes() {
    // Formats the ordinary figure first and then replaces only its digit, so the unit's place and
    // spacing stay as the locale has them: "0 kB" becomes "Zero kB", and formatByteCount() later
    // capitalizes the K.
    const std::string locale = Localization::localeIdentifier(StatsLocale::language());
    const std::string figure = withUnit(0, icu::MeasureUnit::getKilobyte(), 0, UNUM_UNIT_WIDTH_SHORT);
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat spellout(icu::URBNF_SPELLOUT, icu::Locale(locale.c_str()), status);
    icu::UnicodeString word;
    spellout.format(static_cast<int32_t>(0), word, status);
    std::string digit;
    // The digit is formatted in the same locale because some locales do not write zero as "0", and
    // the search below would then miss it.
    icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()))
        .formatDouble(0, status)
        .toString(status)
        .toUTF8String(digit);
    std::string zero;
    word.toUTF8String(zero);
    const std::size_t at = figure.find(digit);
    // An empty digit must be caught here, since searching for empty text succeeds at position 0
    // and the word would be put in front of the figure.
    if (U_FAILURE(status) || zero.empty() || digit.empty() || at == std::string::npos) {
        return figure;
    }
    return figure.substr(0, at) + platform::Text::titlecased(zero) + figure.substr(at + digit.size());
}

} // namespace

std::int64_t fileSizeOnDisk(const std::filesystem::path& file) {
    std::error_code error;
    // The overload with an error code does not throw, so a missing file simply gives 0.
    auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string formatLocalizedNumber(double value, int maxFractionDigits, std::string_view localeIdentifier,
                                  bool grouping) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = figureFormatter(std::string(localeIdentifier), maxFractionDigits, nullptr,
                                     UNUM_UNIT_WIDTH_SHORT, grouping)
                         .formatDouble(value, status);
    std::string text;
    if (U_SUCCESS(status)) {
        formatted.toString(status).toUTF8String(text);
    }
    // If ICU fails, the number is still shown, but cut to its whole part and without locale rules:
    // 2.7 gives "2".
    return U_SUCCESS(status) ? text : std::to_string(static_cast<long long>(value));
}

std::string formatByteCount(std::int64_t bytes, int style) {
    const std::array<icu::MeasureUnit, 4> units = {
        icu::MeasureUnit::getKilobyte(), icu::MeasureUnit::getMegabyte(), icu::MeasureUnit::getGigabyte(),
        icu::MeasureUnit::getTerabyte()};
    // Indexed together with the units above, so the two arrays must keep the same length and
    // order.
    constexpr std::array<int, 4> fractionDigits = {0, 1, 2, 2};
    const double step = style == 1 || style == 3 ? 1024 : 1000;
    // Amounts below one step are written in bytes: 1000 is already a kilobyte in style 0 but still
    // bytes in style 1. Zero comes here only in style 3.
    if (bytes < step && bytes > -step && (bytes != 0 || style == 3)) {
        return withUnit(static_cast<double>(bytes), icu::MeasureUnit::getByte(), 0,
                        UNUM_UNIT_WIDTH_FULL_NAME);
    }
    std::string text;
    if (bytes == 0) {
        text = spelledZeroKilobytes();
    } else {
        double value = static_cast<double>(bytes) / step;
        std::size_t unit = 0;
        // 547,400,000 in style 0 starts as 547,400 kilobytes and is divided once more to 547.4
        // megabytes. Both bounds are tested so negative counts scale alike, and terabytes are the
        // last unit however large the value.
        while ((value >= step || value <= -step) && unit + 1 < units.size()) {
            value /= step;
            ++unit;
        }
        // The unit is chosen before rounding, so 999,999 bytes in style 0 stay in kilobytes and
        // round up to 1000 of them.
        text = withUnit(value, units[unit], fractionDigits[unit], UNUM_UNIT_WIDTH_SHORT);
    }
    // Kilobytes take a capital K, as the larger units do ("KB", "КБ").
    for (const auto& [lower, upper] :
         {std::pair<std::string_view, std::string_view>{"kB", "KB"}, {"кБ", "КБ"}}) {
        // The search resumes at the replaced spot; it still ends, because the capitalized text no
        // longer matches. The two pairs look alike but are Latin and Cyrillic letters.
        for (auto at = text.find(lower); at != std::string::npos; at = text.find(lower, at)) {
            text.replace(at, lower.size(), upper);
        }
    }
    return text;
}

} // namespace marlet
