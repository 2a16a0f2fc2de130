#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tone {

// The bytes of 16-bit mono PCM WAVE files, as a recorder writes them.
class ToneWave {
public:
    struct Audio {
        std::vector<float> samples; // -1..1
        int sampleRate = 0;
    };

    // The samples of a 16-bit mono PCM file at any rate; an error naming what is wrong otherwise.
    static std::expected<Audio, std::string> read(std::string_view bytes);
    // The canonical 44-byte header of a mono 16-bit PCM file with `dataBytes` of audio.
    static std::string header(std::uint32_t dataBytes, int sampleRate = 16000);
    // Samples in -1..1 as little-endian 16-bit PCM, clipped.
    static std::string pcm16(std::span<const float> samples);
    // Writes a whole file: header then PCM.
    static std::expected<void, std::string> write(const std::string& path, std::span<const float> samples,
                                                  int sampleRate = 16000);
};

} // namespace marlet::tone
