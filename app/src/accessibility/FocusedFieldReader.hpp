#pragma once

#include "accessibility/FocusedField.hpp"

#include <optional>

namespace marlet::FocusedFieldReader {

// The value and selection of an application's focused element, asked with `timeout` seconds on the
// application and on the element; none on the first failed step.
std::optional<FocusedField> read(int pid, float timeout);

} // namespace marlet::FocusedFieldReader
