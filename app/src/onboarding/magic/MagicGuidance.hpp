#pragma once

#include <cstdint>

namespace marlet {

// How the magic scene guides the person: the full card from the start, a compact hint faded in when
// one is due, or nothing at all.
enum class MagicGuidance : std::uint8_t { immediate, delayedHint, silent };

} // namespace marlet
