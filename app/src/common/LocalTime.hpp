#pragma once

#include "platform/runtime/Date.hpp"

#include <string>

namespace marlet::LocalTime {

// The date in the local time zone through strftime's `pattern` ("%H:%M:%S").
std::string format(platform::Date date, const char* pattern);

} // namespace marlet::LocalTime
