/*
 * Turns an internet date-time text into a Date by reading it strictly from left to right. The
 * small readers share one string_view: each success cuts what it read off the front, and a failure
 * leaves the view as it was. What remains after the seconds and the fraction must be exactly a
 * zone, so trailing text is refused. The calendar fields then become whole seconds from 1970 in
 * UTC, and the fraction is added last.
 */
#include "platform/foundation/InternetDateTime.hpp"

#include <cstdint>

namespace marlet::platform::InternetDateTime {
namespace {

// Reads the digits at the front of `text`, `count` of them exactly.
std::optional<int> digits(std::string_view& text, std::size_t count) {
    if (text.size() < count) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return value;
}

bool take(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
std::int64_t daysSinceUnixEpoch(int year, int month, int day) {
    const std::int64_t y = month <= 2 ? year - 1 : year;
    // January and February count as the end of the year before, so y is -1 for January of year 0.
    // Subtracting 399 first makes the division round down: era is then -1, not 0, and yearOfEra
    // stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, the leap day falls at the year's end and (153 * m + 2) / 5 gives the
    // days before month m: 0, 31, 61. For 2026-03-05 dayOfYear is 4, dayOfEra 9500, and the result
    // 20517.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "Z", or "+HH:MM" / "-HH:MM": the offset in seconds east of UTC.
std::optional<int> zoneOffset(std::string_view text) {
    if (text == "Z") {
        return 0;
    }
    // The exact length rejects "+0300" and anything after the minutes.
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-')) {
        return std::nullopt;
    }
    const int sign = text[0] == '-' ? -1 : 1;
    text.remove_prefix(1);
    const auto hours = digits(text, 2);
    if (!hours || !take(text, ':')) {
        return std::nullopt;
    }
    const auto minutes = digits(text, 2);
    if (!minutes || *hours > 23 || *minutes > 59) {
        return std::nullopt;
    }
    return sign * (*hours * 3600 + *minutes * 60);
}

} // namespace

std::optional<Date> parse(std::string_view text, Fraction fraction) {
    const auto year = digits(text, 4);
    const auto month = take(text, '-') ? digits(text, 2) : std::nullopt;
    const auto day = month && take(text, '-') ? digits(text, 2) : std::nullopt;
    const auto hour = day && take(text, 'T') ? digits(text, 2) : std::nullopt;
    const auto minute = hour && take(text, ':') ? digits(text, 2) : std::nullopt;
    const auto second = minute && take(text, ':') ? digits(text, 2) : std::nullopt;
    // The month's range is tested before daysInMonth, which uses it as an array index. A leap
    // second, written as 60, is refused.
    if (!second || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    double fractionOfSecond = 0;
    if (take(text, '.')) {
        if (fraction == Fraction::none) {
            return std::nullopt;
        }
        double scale = 0.1;
        std::size_t count = 0;
        while (count < text.size() && text[count] >= '0' && text[count] <= '9') {
            fractionOfSecond += (text[count] - '0') * scale;
            scale /= 10;
            ++count;
        }
        if (count == 0) {
            return std::nullopt;
        }
        text.remove_prefix(count);
    } else if (fraction == Fraction::required) {
        return std::nullopt;
    }
    const auto offset = zoneOffset(text);
    if (!offset) {
        return std::nullopt;
    }
    // A zone east of UTC is ahead of it, so its offset is subtracted: 11:07:31+03:00 becomes
    // 08:07:31 UTC.
    const std::int64_t seconds =
        daysSinceUnixEpoch(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second - *offset;
    return Date::fromUnix(static_cast<double>(seconds) + fractionOfSecond);
}

} // namespace marlet::platform::InternetDateTime
