#pragma once

#include <expected>
#include <string>

namespace marlet::standins::whisper {

// The stand-in's Whisper model: a small ggml-style file that says it is a tone-speech Whisper
// model and names the catalogue file it stands in for. The server refuses any other file, the
// silence-gate weights included.
struct WhisperModelFile {
    std::string name; // the catalogue file name, e.g. "ggml-tiny.bin"

    static std::expected<WhisperModelFile, std::string> read(const std::string& path);
    std::expected<void, std::string> write(const std::string& path) const;
};

} // namespace marlet::standins::whisper
