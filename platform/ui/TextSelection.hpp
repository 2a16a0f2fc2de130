#pragma once

#include "platform/ui/Environment.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

namespace marlet::platform::ui {

// Whether the texts of a subtree can be selected with the pointer and copied (`View::textSelection`).
struct TextSelectableKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// The selected part of a selectable text, as UTF-8 byte offsets into its text: `anchor` where the
// press began, `focus` where the pointer is.
struct TextSelection {
    std::size_t anchor = 0;
    std::size_t focus = 0;

    std::size_t from() const { return std::min(anchor, focus); }
    std::size_t to() const { return std::max(anchor, focus); }
    bool empty() const { return anchor == focus; }
    std::string of(const std::string& text) const;
    bool operator==(const TextSelection&) const = default;

    // The word around a byte offset (a double click), by the editing model's word boundaries.
    static TextSelection wordAround(const std::string& text, std::size_t offset);
};

} // namespace marlet::platform::ui
