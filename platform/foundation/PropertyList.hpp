#pragma once

#include "platform/foundation/Json.hpp"

#include <optional>
#include <string_view>

namespace marlet::platform {

// XML property lists ("<plist version="1.0">...</plist>"), read into JSON: a dict becomes an object,
// an array an array, string, date and data elements their text, integer and real elements numbers,
// true and false Booleans. Anything else, or a document that does not close, reads as none.
namespace PropertyList {

std::optional<Json> parse(std::string_view xml);

} // namespace PropertyList
} // namespace marlet::platform
