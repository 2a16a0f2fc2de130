#pragma once

#include <expected>
#include <optional>
#include <string>

namespace marlet::standins::whisper {

// The server's command line:
//   -m MODEL [-l LANGUAGE] [--host ADDRESS] --port PORT [-t THREADS]
//   [--vad --vad-model FILE [--vad-threshold P] [--vad-speech-pad-ms MS]
//    [--vad-min-speech-duration-ms MS] [--vad-min-silence-duration-ms MS]]
// Every option at most once; anything else is an error.
struct CommandLine {
    std::string model;
    std::string language = "auto";
    std::string host = "127.0.0.1";
    int port = 0;
    int threads = 4;
    bool vad = false;
    std::optional<std::string> vadModel;

    static std::expected<CommandLine, std::string> parse(int argc, const char* const* argv);
    static const char* usage();
};

} // namespace marlet::standins::whisper
