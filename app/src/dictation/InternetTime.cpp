/*
 * Converts between dates and UTC text at whole-second precision, without using the local time
 * zone.
 */
#include "dictation/InternetTime.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace marlet::InternetTime {

std::string format(platform::Date date) {
    // Floor rather than truncation keeps times before 1970 in their own second: -0.5 becomes -1,
    // not 0.
    const auto seconds = static_cast<std::time_t>(std::floor(date.unix()));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<platform::Date> parse(std::string_view text) {
    std::tm utc{};
    int consumed = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(copy.size())) {
        return std::nullopt;
    }
    // The C calendar structure counts years from 1900 and months from 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return platform::Date::fromUnix(static_cast<double>(::timegm(&utc)));
}

} // namespace marlet::InternetTime
