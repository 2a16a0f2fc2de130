#pragma once

#include <string>
#include <string_view>

namespace marlet::bench {

// `piece` over and over until the text holds `bytes` bytes at the least: whole pieces, so that no
// character is cut.
inline std::string repeatedTo(std::string_view piece, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        text += piece;
    }
    return text;
}

} // namespace marlet::bench
