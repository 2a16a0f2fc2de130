#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// The Gregorian calendar in one time zone with a first day of the week: the local date and weekday
// of an instant, the first instant and the length of a month, and month arithmetic. A value; copies
// share the time zone, and every operation may run on any thread.
class Calendar {
public:
    struct Components {
        std::int64_t year = 0;
        int month = 0; // 1 to 12
        int day = 0;   // 1 to 31
    };

    // A calendar in the named time zone ("UTC", "Europe/Berlin"); an unknown name is UTC.
    explicit Calendar(std::string_view timeZone);

    // The user's calendar: the time zone of the platform's TZ, else the machine's, and the first
    // weekday of the person's setting (`firstWeekdayKey` of the global defaults, 1 = Sunday to
    // 7 = Saturday), Sunday when it is unset or out of range.
    static Calendar current();
    static constexpr std::string_view firstWeekdayKey = "AppleFirstWeekday";

    // The same calendar whose weeks start on `weekday` (1 = Sunday to 7 = Saturday; others give 1).
    Calendar withFirstWeekday(int weekday) const;
    int firstWeekday() const { return firstWeekday_; }

    const std::string& timeZone() const;
    Components components(Date date) const;
    // The first instant of a month; a month outside 1 to 12 carries into the year. None for years out
    // of the calendar's range.
    std::optional<Date> monthStart(std::int64_t year, std::int64_t month) const;
    // The local weekday of an instant, 1 = Sunday to 7 = Saturday.
    int weekday(Date date) const;
    // The number of days of a month (28 to 31); none for a month outside 1 to 12.
    std::optional<int> daysInMonth(std::int64_t year, int month) const;
    // The instant `months` months later (earlier when negative) at the same local time of day; a day
    // beyond the new month's length becomes its last day. None outside the calendar's years.
    std::optional<Date> addingMonths(Date date, std::int64_t months) const;

private:
    struct Zone;
    std::shared_ptr<const Zone> zone_;
    int firstWeekday_ = 1;
};

} // namespace marlet::platform
