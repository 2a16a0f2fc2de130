#pragma once

#include "accessibility/FocusedField.hpp"

#include <optional>
#include <string>

namespace marlet::TextMarkerFieldReader {

// The caret's paragraph of a web text area, which answers text markers instead of offsets: the
// paragraph's text with the caret offset in it; none for a selection or when the halves around the
// caret do not add up to the paragraph.
std::optional<FocusedField> read(const platform::AXElement& element, float timeout);
// The text of a marker range, read through "AXStringForTextMarkerRange".
std::optional<std::string> string(const platform::AXElement& element,
                                  const platform::AXTextMarkerRange& range);

} // namespace marlet::TextMarkerFieldReader
