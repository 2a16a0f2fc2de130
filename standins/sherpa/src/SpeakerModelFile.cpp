/*
 * Writes a fixed text as the model file and accepts a file only when its whole content equals that
 * text.
 */
#include "SpeakerModelFile.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <fstream>
#include <iterator>

namespace marlet::standins::sherpa {

std::string_view SpeakerModelFile::bytes() {
    return "marlet stand-in speaker embedding: tone-voice band energies, 8 values\n";
}

std::expected<void, std::string> SpeakerModelFile::write(const std::string& path) {
    if (!platform::OwnFile::write(path, bytes(), platform::OwnFile::readableByAll)) {
        return std::unexpected("cannot write " + path);
    }
    return {};
}

bool SpeakerModelFile::holds(const char* path) {
    if (path == nullptr) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without end-of-file, so it is
    // refused before the comparison. One extra byte, even a newline, also makes it false.
    return in.good() || in.eof() ? contents == bytes() : false;
}

} // namespace marlet::standins::sherpa
