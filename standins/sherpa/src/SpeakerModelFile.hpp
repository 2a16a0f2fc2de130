#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace marlet::standins::sherpa {

// The stand-in speaker-embedding model: a short fixed file. The extractor loads only a file that
// holds exactly these bytes, so a wrong or damaged file fails to load as a real model would.
struct SpeakerModelFile {
    static std::string_view bytes();
    static std::expected<void, std::string> write(const std::string& path);
    static bool holds(const char* path);
};

} // namespace marlet::standins::sherpa
