#include "ServerLog.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace marlet::standins::whisper {

void serverLog(std::string_view line) {
    const std::string text = "whisper-server: " + std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string clientText(std::string_view value, std::size_t limit) {
    // A character begun before the limit is taken whole (an offset inside one has no UTF-16 offset).
    std::size_t cut = std::min(limit, value.size());
    while (!platform::Text::utf16Offset(value, cut)) {
        ++cut;
    }
    std::string out = platform::Text::escapedControls(value.substr(0, cut));
    if (cut < value.size()) {
        out += "... (" + std::to_string(value.size()) + " bytes)";
    }
    return out;
}

} // namespace marlet::standins::whisper
