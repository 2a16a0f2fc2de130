/*
 * Validates, decodes, encodes and repairs UTF-8, and classifies code points so that text can be
 * split into words. One strict sequence check decides what is well-formed for both validation and
 * lossy repair, so the two agree on the same bytes. The decoder checks nothing itself and relies
 * on text that has already passed validation. No state is kept between calls.
 */
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <unicode/uchar.h>

namespace marlet::tokenization {

namespace {

// Length of the well-formed sequence at `pos`, or 0 when the bytes there are not one.
std::size_t validSequenceLength(std::string_view text, std::size_t pos) {
    // The cast matters where char is signed: 0xC2 would otherwise compare as a negative number and
    // pass for ASCII.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode a surrogate, so ED A0 80 yields 0.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same narrowing for four bytes: F0 90 starts at U+10000, and F4 8F ends at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            return 0;
        }
        const unsigned char b = byte(pos + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            return 0;
        }
    }
    return length;
}

// How many bytes of the invalid sequence at `pos` form one maximal subpart.
std::size_t maximalSubpart(std::string_view text, std::size_t pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    const std::size_t expected = utf8Length(lead);
    if (lead < 0xC2 || lead > 0xF4) {
        return 1;
    }
    // Counts the bytes that could still have begun a valid sequence. For E2 82 41 it accepts 82,
    // stops at 41 and returns 2, so the "A" survives the repair.
    while (length < expected && pos + length < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[pos + length]);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (length == 1) {
            low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (b < low || b > high) {
            break;
        }
        ++length;
    }
    return length;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = validSequenceLength(text, pos);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = utf8Length(lead);
    char32_t c = 0;
    switch (length) {
    case 1:
        c = lead;
        break;
    case 2:
        c = lead & 0x1F;
        break;
    case 3:
        c = lead & 0x0F;
        break;
    default:
        c = lead & 0x07;
        break;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 << 6 | 0x29, which
    // is U+00E9.
    for (std::size_t i = 1; i < length && pos + i < text.size(); ++i) {
        c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    pos += length;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC takes this branch and is written as E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string fromUtf8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = validSequenceLength(bytes, pos);
        if (length > 0) {
            out.append(bytes.substr(pos, length));
            pos += length;
        } else {
            out.append("\xEF\xBF\xBD");
            // The subpart is at least one byte long, so the loop moves forward on any input.
            pos += maximalSubpart(bytes, pos);
        }
    }
    return out;
}

bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isWordCharacter(char32_t c) {
    // ICU does not count the underscore as alphanumeric, hence the separate test.
    return c == U'_' || u_isalnum(static_cast<UChar32>(c));
}

} // namespace marlet::tokenization
