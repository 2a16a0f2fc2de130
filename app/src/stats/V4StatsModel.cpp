#include "stats/V4StatsModel.hpp"

#include "common/StatsLocale.hpp"
#include "common/V4Text.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace marlet {

std::string V4StatsModel::durationText(double seconds) {
    auto minutes = static_cast<std::int64_t>(std::max(0.0, std::round(seconds / 60)));
    V4Text::Interpolation text;
    if (minutes >= 60) {
        text.appendInterpolation(std::to_string(minutes / 60));
        text.appendLiteral(" h ");
        minutes %= 60;
    }
    text.appendInterpolation(std::to_string(minutes));
    text.appendLiteral(" min");
    return std::move(text).text().resolvedString();
}

std::string V4StatsModel::percentText(double fraction) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> formatter(
        icu::NumberFormat::createPercentInstance(icu::Locale(StatsLocale::language().c_str()), status));
    if (U_SUCCESS(status) && formatter) {
        formatter->setMaximumFractionDigits(0);
        icu::UnicodeString text;
        formatter->format(fraction, text);
        std::string utf8;
        return text.toUTF8String(utf8);
    }
    return std::to_string(static_cast<std::int64_t>(std::llround(fraction * 100))) + "%";
}

} // namespace marlet
