#pragma once

#include "platform/runtime/Date.hpp"

#include <optional>
#include <string_view>

namespace marlet::platform {

// ISO 8601 internet date-times as the system's date formatter reads them: "2026-03-05T11:07:31Z",
// or with a numeric offset ("+03:00"). Without fractions a text with them is refused, and with them
// a text without them is: a caller that takes both tries one reading, then the other.
namespace InternetDateTime {

enum class Fraction {
    none,     // "…:31Z"
    required, // "…:31.250Z", one digit or more
};

std::optional<Date> parse(std::string_view text, Fraction fraction);

} // namespace InternetDateTime
} // namespace marlet::platform
