#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet::platform {

// The audio system's four-character codes ('bltn', 'dIn ', 'volm'): four ASCII characters packed
// big-endian into 32 bits.
constexpr std::uint32_t fourCharCode(std::string_view text) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        code = (code << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
    }
    return code;
}

// The four characters of a code, for messages.
inline std::string fourCharText(std::uint32_t code) {
    std::string text(4, ' ');
    for (int i = 3; i >= 0; --i) {
        text[i] = static_cast<char>(code & 0xFF);
        code >>= 8;
    }
    return text;
}

} // namespace marlet::platform
