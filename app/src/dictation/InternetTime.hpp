#pragma once

#include "platform/runtime/Date.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet::InternetTime {

// "2026-12-19T14:57:55Z": the date in UTC to the second.
std::string format(platform::Date date);
// The date of such a text; none for anything else.
std::optional<platform::Date> parse(std::string_view text);

} // namespace marlet::InternetTime
