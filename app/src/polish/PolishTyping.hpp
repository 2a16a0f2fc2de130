#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;

// A polish correction typed into the field as keys, for fields whose text cannot be written
// through accessibility: Backspaces back to the first changed character, then the rest typed again.
// The typed packet is audited and repaired afterwards. Counts are characters (graphemes), offsets
// UTF-16 units; characters are equal when canonically equivalent. Main thread.
namespace PolishTyping {

// The key cap of a selection or paragraph correction and of a rollback.
inline constexpr int selectionCap = 200;

struct Plan {
    std::int64_t backspaces = 0; // the characters of `erased`
    std::string insert;
    std::string why; // "erase <n>, type <m>"
    std::string erased;
    bool operator==(const Plan&) const = default;
};

// The changed middle of `oldText`: its UTF-16 start and length, and what replaces it.
struct NarrowEdit {
    std::int64_t unchangedStart = 0;
    std::int64_t replacedLength = 0;
    std::string middle;
    bool operator==(const NarrowEdit&) const = default;
};

NarrowEdit narrowEdit(std::string_view oldText, std::string_view newText);
// `ahead` is the field's text between the correction's end and the caret.
std::optional<Plan> plan(std::string_view oldText, std::string_view newText, std::string_view ahead);
// Whether the packet would erase or type a line break.
bool crossesLineBreak(std::string_view oldText, std::string_view newText, std::string_view ahead);

// True when the packet was sent and its audit scheduled; false when nothing was typed (the caller
// logs its own fallback line). `prefix` is the caller's log area.
bool typePolishEdit(LayoutSwitcher& switcher, const platform::AXElement& element, const std::string& value,
                    std::int64_t location, std::int64_t length, std::int64_t caret, const std::string& oldText,
                    const std::string& newText, std::string_view prefix, int cap);

} // namespace PolishTyping
} // namespace marlet
