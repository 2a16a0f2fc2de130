#include "ServerLog.hpp"

#include <cstdio>
#include <string>

namespace marlet::standins::whisper {

namespace {

// The length of the well-formed UTF-8 character of at least two bytes at `at`; 0 when there is none.
std::size_t multibyteLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const bool overlong = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90);
    const bool beyond = (lead == 0xED && second >= 0xA0) || (lead == 0xF4 && second >= 0x90);
    // C1 controls (U+0080 to U+009F) are escaped like the C0 ones.
    const bool c1 = lead == 0xC2 && second < 0xA0;
    return overlong || beyond || c1 ? 0 : length;
}

} // namespace

void serverLog(std::string_view line) {
    const std::string text = "whisper-server: " + std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string clientText(std::string_view value, std::size_t limit) {
    std::string out;
    std::size_t at = 0;
    while (at < value.size() && at < limit) {
        const auto byte = static_cast<unsigned char>(value[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += value[at++];
        } else if (const std::size_t length = multibyteLength(value, at); length > 0) {
            out.append(value.substr(at, length));
            at += length;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
            ++at;
        }
    }
    if (at < value.size()) {
        out += "... (" + std::to_string(value.size()) + " bytes)";
    }
    return out;
}

} // namespace marlet::standins::whisper
