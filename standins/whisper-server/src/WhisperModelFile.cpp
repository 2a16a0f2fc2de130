/*
 * Reads and writes a small model file of three fields in a fixed order: the magic word, the text
 * in `kind` and the name, with nothing after them.
 */
#include "WhisperModelFile.hpp"

#include "ModelBytes.hpp"

namespace marlet::standins::whisper {

namespace {

constexpr std::string_view kind = "tone-speech whisper model";

} // namespace

std::expected<WhisperModelFile, std::string> WhisperModelFile::read(const std::string& path) {
    auto bytes = ModelBytes::load(path);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    // All fields are taken before any is compared; one that is cut off comes back empty, so the
    // single test below refuses short files, foreign files and trailing bytes alike.
    const auto magic = bytes->take32();
    const auto header = bytes->takeText();
    const auto name = bytes->takeText();
    if (magic != ModelBytes::magic || header != kind || !name || !bytes->atEnd()) {
        return std::unexpected(path + " is not a Whisper model");
    }
    return WhisperModelFile{std::string(*name)};
}

std::expected<void, std::string> WhisperModelFile::write(const std::string& path) const {
    std::string out;
    ModelBytes::put32(out, ModelBytes::magic);
    ModelBytes::putText(out, kind);
    ModelBytes::putText(out, name);
    return ModelBytes::save(path, out);
}

} // namespace marlet::standins::whisper
