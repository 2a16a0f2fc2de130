#pragma once

#include <string_view>

namespace marlet::standins::whisper {

// One line of the server's own log on its standard output, written out at once so that a line
// before a crash reaches the log file.
void serverLog(std::string_view line);

} // namespace marlet::standins::whisper
