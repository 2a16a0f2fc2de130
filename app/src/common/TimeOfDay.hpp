#pragma once

#include "platform/runtime/Date.hpp"

#include <string>

namespace marlet::TimeOfDay {

// What of the day goes before the time.
enum class Day {
    none,      // "14:07", "2:07 PM"
    shortDate, // "5 мар., 14:07", "Mar 5, 2:07 PM"
    longDate,  // "5 марта в 14:07", "March 5 at 2:07 PM"
    fullDate,  // "5 марта 2026 г. в 14:07", "March 5, 2026 at 2:07 PM"
};

// A moment as the interface shows a time of day, wherever it shows one: in the interface language's
// style, on the person's 12- or 24-hour clock, in the current time zone.
std::string text(platform::Date date, Day day = Day::none);
// What those texts depend on besides the moment and the time zone: another value means they read
// otherwise now (another language, or another clock chosen in the system's settings).
std::string style();

} // namespace marlet::TimeOfDay
