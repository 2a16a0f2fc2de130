#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet::testing {

inline constexpr std::uint64_t shift = ShortcutBinding::shiftFlag;
inline constexpr std::uint64_t control = ShortcutBinding::controlFlag;
inline constexpr std::uint64_t option = ShortcutBinding::optionFlag;
inline constexpr std::uint64_t command = ShortcutBinding::commandFlag;
inline constexpr std::uint64_t fn = ShortcutBinding::fnFlag;

inline ShortcutBinding key(std::int64_t code, std::uint64_t modifiers,
                           std::optional<std::string> label = std::nullopt) {
    return ShortcutBinding::make(code, modifiers, ShortcutBinding::Kind::key, std::move(label));
}

// A lone modifier key with exactly its own flag.
inline ShortcutBinding lone(std::int64_t code) {
    return *ShortcutBinding::modifierOnly(code);
}

} // namespace marlet::testing
