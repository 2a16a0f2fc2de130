#include "common/TimeOfDay.hpp"

#include "common/StatsLocale.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Formatters.hpp"

#include <string_view>

namespace marlet::TimeOfDay {
namespace {

// "j" is the hour of the person's clock.
std::string_view skeleton(Day day) {
    switch (day) {
    case Day::none:
        break;
    case Day::shortDate:
        return "d MMM jmm";
    case Day::longDate:
        return "d MMMM jmm";
    case Day::fullDate:
        return "yMMMMd jmm";
    }
    return "jmm";
}

} // namespace

// The bare language, not the interface locale with the Mac's region: a Russian interface on a Mac
// set to the United States still reads "14:07", and one style serves each language.
std::string text(platform::Date date, Day day) {
    return platform::DateFormatter::fromTemplate(StatsLocale::language(), skeleton(day),
                                                 platform::Calendar::current())
        .string(date);
}

std::string style() {
    return StatsLocale::language() + " " +
           std::to_string(static_cast<int>(platform::DateFormatter::personsHourCycle()));
}

} // namespace marlet::TimeOfDay
