/*
 * Converts between byte offsets in UTF-8 text and offsets counted in UTF-16 code units, and
 * converts whole strings both ways. Everything walks code point by code point: sequenceLength
 * reads a lead byte to learn how far to step, and a four-byte sequence counts as two UTF-16 units
 * because it needs a surrogate pair. The functions keep no state, so each offset lookup scans from
 * the start of the text and costs time in proportion to the offset.
 */
#include "platform/desktop/Utf16.hpp"

namespace marlet::platform::utf16 {
namespace {

// The lead byte alone decides the length, so callers must pass the first byte of a sequence. For
// example, 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4.
std::size_t sequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

char32_t decode(std::string_view utf8, std::size_t at, std::size_t n) {
    auto lead = static_cast<unsigned char>(utf8[at]);
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and
    // 0x07 for four. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    char32_t c = n == 1 ? lead : lead & (0x3F >> (n - 1));
    // The size check ends the loop early when the text stops in the middle of a sequence, so no
    // byte past the end is read.
    for (std::size_t k = 1; k < n && at + k < utf8.size(); ++k) {
        c = (c << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    }
    return c;
}

void encode(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::int64_t length(std::string_view utf8) {
    return offsetOfByte(utf8, utf8.size());
}

std::size_t byteOffset(std::string_view utf8, std::int64_t utf16Offset) {
    std::size_t at = 0;
    std::int64_t units = 0;
    // Stops at the first boundary at or past the wanted offset. With one ASCII letter followed by
    // a four-byte character, offset 2 lies inside the pair: the units go 0, 1, 3 and the result is
    // byte 5. A negative offset gives 0.
    while (at < utf8.size() && units < utf16Offset) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[at]));
        units += n == 4 ? 2 : 1;
        at += n;
    }
    // A sequence cut off at the end can carry the position past the text, hence the clamp.
    return std::min(at, utf8.size());
}

std::int64_t offsetOfByte(std::string_view utf8, std::size_t byteOffset) {
    std::int64_t units = 0;
    for (std::size_t at = 0; at < byteOffset && at < utf8.size();) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[at]));
        units += n == 4 ? 2 : 1;
        at += n;
    }
    return units;
}

std::size_t previousCodePoint(std::string_view utf8, std::size_t byteOffset) {
    if (byteOffset == 0) {
        return 0;
    }
    std::size_t at = std::min(byteOffset, utf8.size()) - 1;
    // Continuation bytes have the form 10xxxxxx, so stepping back over them ends on the lead byte,
    // or at 0.
    while (at > 0 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

std::size_t nextCodePoint(std::string_view utf8, std::size_t byteOffset) {
    if (byteOffset >= utf8.size()) {
        return utf8.size();
    }
    return std::min(utf8.size(), byteOffset + sequenceLength(static_cast<unsigned char>(utf8[byteOffset])));
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[at]));
        char32_t c = decode(utf8, at, n);
        if (c >= 0x10000) {
            // Surrogates carry the 20 bits left after subtracting 0x10000. U+1F600 leaves 0xF600,
            // which splits into 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        at += n;
    }
    return out;
}

std::string fromUtf16(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        encode(out, c);
    }
    return out;
}

} // namespace marlet::platform::utf16
