#pragma once

#include <cstdint>
#include <string_view>

namespace marlet::platform {

// Unsigned integers stored least significant byte first, as in WAV headers.
constexpr std::uint64_t le16(const unsigned char* at) {
    return std::uint64_t{at[0]} | std::uint64_t{at[1]} << 8;
}
constexpr std::uint64_t le32(const unsigned char* at) {
    return le16(at) | le16(at + 2) << 16;
}
// The same at a byte offset of `bytes`; the caller has checked that the bytes are there.
inline std::uint64_t le16(std::string_view bytes, std::uint64_t offset) {
    return le16(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}
inline std::uint64_t le32(std::string_view bytes, std::uint64_t offset) {
    return le32(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

} // namespace marlet::platform
