#include "stats/V4StatsModel.hpp"

#include "common/V4Text.hpp"

#include <cmath>
#include <cstdint>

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

} // namespace marlet
