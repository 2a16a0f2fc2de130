#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The focused field as live typing found it when it began, and what it typed since: the final text
// is formatted against this.
struct NativeLiveTypingFormattingBaseline {
    std::optional<DeliveryRepair::FieldSnapshot> field;
    std::string written;

    // Starts over from the snapshot; only a field with the caret at the very end of its own text
    // (nothing selected, not just its placeholder) gives a baseline.
    bool take(const std::optional<DeliveryRepair::FieldSnapshot>& snapshot);
    // Without a baseline nothing is recorded.
    void append(std::string_view text);

    bool operator==(const NativeLiveTypingFormattingBaseline&) const = default;
};

} // namespace marlet
