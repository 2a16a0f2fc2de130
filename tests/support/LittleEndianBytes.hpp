#pragma once

#include <cstdint>
#include <string>

namespace marlet::testing {

// Integers as the bytes a little-endian file holds them, for tests that write wave files by hand.
inline std::string le16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline std::string le32(std::uint32_t value) {
    return le16(static_cast<std::uint16_t>(value & 0xFFFF)) + le16(static_cast<std::uint16_t>(value >> 16));
}

} // namespace marlet::testing
