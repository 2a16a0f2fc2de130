#pragma once

#include "platform/runtime/Date.hpp"

#include <string>
#include <string_view>

namespace marlet::StatsFormat {

// The stand-alone full name of the date's month in the local time zone ("September", "вересень"),
// in the locale of `language` (a language or locale identifier).
std::string monthName(platform::Date date, std::string_view language);

} // namespace marlet::StatsFormat
