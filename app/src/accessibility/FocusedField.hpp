#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXValue.hpp"

#include <optional>
#include <string>

namespace marlet {

// One read of a text field: its text, the selection within it (UTF-16 units), the element read and
// how the text was obtained ("markers" from text markers; none for a plain value read).
struct FocusedField {
    std::string text;
    platform::AXRange selection;
    platform::AXElement element;
    std::optional<std::string> proofReading;

    bool operator==(const FocusedField&) const = default;
};

} // namespace marlet
