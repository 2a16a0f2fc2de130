#pragma once

#include "platform/foundation/Defaults.hpp"

#include <compare>
#include <cstdint>

namespace marlet::LayoutSwitcherRecords {

// One of the system's input-source switch chords: a key code and the modifier flags reduced to
// Shift, Control, Option and Command.
struct SwitchChord {
    std::int64_t keycode = 0;
    std::uint64_t mods = 0;

    SwitchChord(std::int64_t keycode, std::uint64_t flags);
    auto operator<=>(const SwitchChord&) const = default;
};

// What a read of the system's symbolic hot keys found: the table, no table and no preferences
// (the defaults apply), or preferences from which no table was read (no chord at all).
struct SymbolicHotKeysRead {
    enum class Kind { value, absent, failed };
    Kind kind = Kind::absent;
    platform::Defaults::Dictionary table;
};

} // namespace marlet::LayoutSwitcherRecords
