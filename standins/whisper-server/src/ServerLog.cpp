#include "ServerLog.hpp"

#include <cstdio>
#include <string>

namespace marlet::standins::whisper {

void serverLog(std::string_view line) {
    const std::string text = "whisper-server: " + std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace marlet::standins::whisper
