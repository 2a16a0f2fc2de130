#include "common/ByteCount.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"

#include <array>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <utility>

namespace marlet {

namespace {

// `value` with the unit's name as the interface language writes it ("547,4 МБ", "3 bytes").
std::string withUnit(double value, const icu::MeasureUnit& unit, int maxFractionDigits,
                     UNumberUnitWidth width) {
    const std::string locale = Localization::localeIdentifier(StatsLocale::language());
    UErrorCode status = U_ZERO_ERROR;
    std::string text;
    icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()))
        .unit(unit)
        .unitWidth(width)
        .precision(icu::number::Precision::maxFraction(maxFractionDigits))
        .formatDouble(value, status)
        .toString(status)
        .toUTF8String(text);
    return text;
}

} // namespace

std::int64_t fileSizeOnDisk(const std::filesystem::path& file) {
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string formatLocalizedNumber(double value, int maxFractionDigits, std::string_view localeIdentifier,
                                  bool grouping) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatted =
        icu::number::NumberFormatter::withLocale(icu::Locale(std::string(localeIdentifier).c_str()))
            .precision(icu::number::Precision::maxFraction(maxFractionDigits))
            .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
            .formatDouble(value, status);
    std::string text;
    if (U_SUCCESS(status)) {
        formatted.toString(status).toUTF8String(text);
    }
    return U_SUCCESS(status) ? text : std::to_string(static_cast<long long>(value));
}

std::string formatByteCount(std::int64_t bytes, int style) {
    const std::array<icu::MeasureUnit, 4> units = {
        icu::MeasureUnit::getKilobyte(), icu::MeasureUnit::getMegabyte(), icu::MeasureUnit::getGigabyte(),
        icu::MeasureUnit::getTerabyte()};
    constexpr std::array<int, 4> fractionDigits = {0, 1, 2, 2};
    const double step = style == 1 || style == 3 ? 1024 : 1000;
    if (bytes == 0 && style != 3) {
        return "Zero KB";
    }
    if (bytes < step && bytes > -step) {
        return withUnit(static_cast<double>(bytes), icu::MeasureUnit::getByte(), 0,
                        UNUM_UNIT_WIDTH_FULL_NAME);
    }
    double value = static_cast<double>(bytes) / step;
    std::size_t unit = 0;
    while ((value >= step || value <= -step) && unit + 1 < units.size()) {
        value /= step;
        ++unit;
    }
    std::string text = withUnit(value, units[unit], fractionDigits[unit], UNUM_UNIT_WIDTH_SHORT);
    // Kilobytes take a capital K, as the larger units do ("KB", "КБ").
    for (const auto& [lower, upper] :
         {std::pair<std::string_view, std::string_view>{"kB", "KB"}, {"кБ", "КБ"}}) {
        for (auto at = text.find(lower); at != std::string::npos; at = text.find(lower, at)) {
            text.replace(at, lower.size(), upper);
        }
    }
    return text;
}

} // namespace marlet
