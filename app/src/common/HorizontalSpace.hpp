#pragma once

#include <string_view>

namespace marlet {

// The text without the spaces, tabs and other Unicode space separators at either end (UTF-8); line
// breaks stay.
std::string_view trimmedHorizontalSpace(std::string_view text);

} // namespace marlet
