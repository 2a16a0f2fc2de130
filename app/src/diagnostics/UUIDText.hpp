#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The canonical 8-4-4-4-12 text of a UUID in lower case when `text` is one (hex digits of either
// case); none for anything else, such as a UUID without dashes.
std::optional<std::string> canonicalUUIDText(std::string_view text);

} // namespace marlet
