#include "common/ByteCount.hpp"

#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"

#include <array>
#include <unicode/numberformatter.h>

namespace marlet {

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
    constexpr std::array<std::string_view, 4> units = {"KB", "MB", "GB", "TB"};
    constexpr std::array<int, 4> fractionDigits = {0, 1, 2, 2};
    const double step = style == 1 || style == 3 ? 1024 : 1000;
    std::string locale = Localization::localeIdentifier(StatsLocale::language());
    if (bytes == 0 && style != 3) {
        return "Zero KB";
    }
    if (bytes < step && bytes > -step) {
        return formatLocalizedNumber(static_cast<double>(bytes), 0, locale, true) +
               (bytes == 1 ? " byte" : " bytes");
    }
    double value = static_cast<double>(bytes) / step;
    std::size_t unit = 0;
    while ((value >= step || value <= -step) && unit + 1 < units.size()) {
        value /= step;
        ++unit;
    }
    return formatLocalizedNumber(value, fractionDigits[unit], locale, true) + " " + std::string(units[unit]);
}

} // namespace marlet
