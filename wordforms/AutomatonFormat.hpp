#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The byte layout of an automaton file, shared by the reader and the builder.
//
// A file is a header followed by the node region. Every node lies before the nodes its
// transitions lead to (the root comes first), so a transition always points to a higher offset:
// the graph cannot hold a cycle, and a reader that checks "target above the node" can walk any
// file, however damaged, to an end.
//
// Node at offset a:
//   flags    1 byte   (the bits below; the others are zero)
//   count    1 byte   (absent when the node has a single transition; labels are never 0, so a node
//                      has at most 255)
//   labels   count bytes, ascending
//   value    LEB128, only in a map's final nodes
//   deltas   one LEB128 per transition, target = a + delta with delta >= 1; when lastNext is set
//            the last transition has none and leads to the node that starts right after this one
namespace marlet::fst::format {

inline constexpr std::array<unsigned char, 8> magic{'m', 'a', 'r', 'l', 'f', 's', 't', 0};
inline constexpr std::uint32_t version = 1;

// Header fields, little-endian, at fixed offsets.
inline constexpr std::size_t magicOffset = 0;
inline constexpr std::size_t versionOffset = 8;
inline constexpr std::size_t kindOffset = 12;
inline constexpr std::size_t keyCountOffset = 16;
inline constexpr std::size_t rootOffset = 24;
inline constexpr std::size_t nodesSizeOffset = 32;
inline constexpr std::size_t checksumOffset = 40;
inline constexpr std::size_t headerSize = 48;

inline constexpr unsigned char finalFlag = 0x01;
inline constexpr unsigned char singleFlag = 0x02;
inline constexpr unsigned char lastNextFlag = 0x04;
inline constexpr unsigned char unusedFlags = 0xF8;

inline std::uint64_t readLittleEndian(const unsigned char* bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

inline void writeLittleEndian(unsigned char* bytes, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// A LEB128 number at `at` within [at, end); moves `at` past it. Nothing when it runs past the end
// or over 64 bits.
inline std::optional<std::uint64_t> readVarint(const unsigned char*& at, const unsigned char* end) {
    std::uint64_t value = 0;
    for (unsigned shift = 0; at < end && shift < 64; shift += 7) {
        unsigned char byte = *at++;
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80)) {
            return value;
        }
    }
    return std::nullopt;
}

inline std::size_t varintSize(std::uint64_t value) {
    std::size_t size = 1;
    for (; value >= 0x80; value >>= 7) {
        ++size;
    }
    return size;
}

} // namespace marlet::fst::format
