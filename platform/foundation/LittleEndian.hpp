#pragma once

#include <cstdint>

namespace marlet::platform {

// Unsigned integers stored least significant byte first, as in WAV headers.
constexpr std::uint64_t le16(const unsigned char* at) {
    return std::uint64_t{at[0]} | std::uint64_t{at[1]} << 8;
}
constexpr std::uint64_t le32(const unsigned char* at) {
    return le16(at) | le16(at + 2) << 16;
}

} // namespace marlet::platform
