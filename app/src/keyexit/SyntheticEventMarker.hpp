#pragma once

#include "platform/desktop/Event.hpp"

#include <cstdint>

namespace marlet {

// The value the app's key poster writes into the source user-data field of every event it posts,
// so that the taps and key handlers tell the app's own events from the person's.
namespace SyntheticEventMarker {

inline constexpr std::int64_t value = 0x4D524C54; // "MRLT", one fixed 32-bit value

inline bool isOwnEvent(const platform::Event& event) {
    return event.userData() == value;
}

} // namespace SyntheticEventMarker
} // namespace marlet
