#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet::testing {

// A reading of a field: its value, its caret (UTF-16; none when unreadable), the selection's length
// and its placeholder.
inline DeliveryRepair::FieldSnapshot fieldAt(std::string value, std::optional<std::int64_t> caret,
                                             std::int64_t selection = 0,
                                             std::optional<std::string> placeholder = std::nullopt) {
    return DeliveryRepair::FieldSnapshot{std::move(value), caret, selection, std::move(placeholder)};
}

} // namespace marlet::testing
