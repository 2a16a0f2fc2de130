#pragma once

#include "platform/foundation/Json.hpp"

#include <optional>
#include <string>

namespace marlet::FeedbackJsonEncoder {

// The body the feedback endpoint reads: no spaces, object keys in ascending byte order at every
// level, text as UTF-8 with "/" written "\/", whole numbers. None for a text that is not UTF-8, an
// array or a fraction, which a body never holds.
std::optional<std::string> encoded(const platform::Json& value);

} // namespace marlet::FeedbackJsonEncoder
