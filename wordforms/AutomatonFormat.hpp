#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The byte layout of an automaton file, shared by the reader and the builder.
//
// A file is a header followed by the node region. Nodes are written children first, so every
// transition points to a lower offset: the graph cannot hold a cycle, and a reader that checks
// "target below the node" can walk any file, however damaged, to an end.
//
// Node at offset a:
//   flags                1 byte   (the bits below; the high three are zero)
//   count                1 byte   (absent when the node has a single transition; labels are never 0,
//                                  so 255 is the most a node can have)
//   labels               count bytes, ascending
//   deltas               count little-endian integers of `width` bytes; target = a - delta, delta >= 1
//   value                LEB128, only in a map's final nodes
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
inline constexpr unsigned char widthShift = 2; // three bits: delta width - 1
inline constexpr unsigned char widthMask = 0x1C;
inline constexpr unsigned char unusedFlags = 0xE0;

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

} // namespace marlet::fst::format
