#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// The Gregorian calendar in one time zone: the local date of an instant, and the first instant of a
// month. A value; copies share the time zone, and every operation may run on any thread.
class Calendar {
public:
    struct Components {
        std::int64_t year = 0;
        int month = 0; // 1 to 12
        int day = 0;   // 1 to 31
    };

    // A calendar in the named time zone ("UTC", "Europe/Berlin"); an unknown name is UTC.
    explicit Calendar(std::string_view timeZone);

    // The user's calendar: the time zone of the platform's TZ, else the machine's.
    static Calendar current();

    const std::string& timeZone() const;
    Components components(Date date) const;
    // The first instant of a month; a month outside 1 to 12 carries into the year. None for years out
    // of the calendar's range.
    std::optional<Date> monthStart(std::int64_t year, std::int64_t month) const;

private:
    struct Zone;
    std::shared_ptr<const Zone> zone_;
};

} // namespace marlet::platform
