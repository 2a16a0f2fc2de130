#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marlet::standins::whisper {

// One line of the server's own log on its standard output, written out at once so that a line
// before a crash reaches the log file.
void serverLog(std::string_view line);

// A value a client sent, as a log line or an error answer quotes it: control characters and bytes
// that are not UTF-8 written as \xNN, and a value longer than `limit` bytes cut at a character with
// its whole size noted, so that no client writes into the log what it likes or as much as it likes.
std::string clientText(std::string_view value, std::size_t limit = 64);

} // namespace marlet::standins::whisper
