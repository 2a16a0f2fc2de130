#pragma once

#include "platform/runtime/Date.hpp"

#include <string>

namespace marlet {

// One entry of the clipboard history: a copied plain text, untrimmed, with the id and the time it
// was first recorded, both kept for as long as the entry lives.
struct ClipboardItem {
    std::string id; // an upper-case UUID
    std::string text;
    platform::Date date;
    bool pinned = false;
    bool operator==(const ClipboardItem&) const = default;
};

} // namespace marlet
