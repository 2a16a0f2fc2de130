#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The text without the spaces, tabs and other Unicode space separators at either end (UTF-8); line
// breaks stay.
std::string_view trimmedHorizontalSpace(std::string_view text);

// The text with each space a no-break space (U+00A0), so that no line breaks inside it: a figure
// with its unit, a key's name, a phrase that reads as one.
std::string unbrokenSpaces(std::string_view text);

} // namespace marlet
