#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;

// A polish correction typed into the field as keys, for fields whose text cannot be written
// through accessibility; the typed packet is audited and repaired afterwards.
namespace PolishTyping {

// True when the packet was sent and its audit scheduled; false when nothing was typed (the caller
// logs its own fallback line). `prefix` is the caller's log area.
bool typePolishEdit(LayoutSwitcher& switcher, const platform::AXElement& element, const std::string& value,
                    std::int64_t location, std::int64_t length, std::int64_t caret, const std::string& oldText,
                    const std::string& newText, std::string_view prefix, int cap);

} // namespace PolishTyping
} // namespace marlet
