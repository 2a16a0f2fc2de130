#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFormat.hpp"

#include <cstdint>
#include <expected>
#include <string>

namespace marlet::platform {

// The header of a RIFF/WAVE file of PCM audio: the samples' format and where they are.
struct WaveHeader {
    static constexpr std::uint64_t canonicalSize = 44;

    AudioFormat format;           // 16-bit integers or 32-bit floats, interleaved
    std::uint64_t dataOffset = 0; // the first byte of the samples
    std::uint32_t dataSize = 0;   // the "data" chunk's size field: 0 while a recording still grows

    std::uint32_t blockAlign() const { return format.channelCount * format.bytesPerSample(); }
    // Whole frames of audio in a file of `fileSize` bytes: the data size when the file holds it,
    // otherwise (a growing or cut-off file) everything after the header.
    std::int64_t frames(std::uint64_t fileSize) const;

    // The 44 bytes a writer puts first: "fmt " for 16-bit PCM and "data" with `dataBytes`.
    static std::string canonical(double sampleRate, std::uint32_t channels, std::uint32_t dataBytes);
    // Walks the chunks of the open file `fd`, in 64-bit offsets, never past `fileSize`.
    static std::expected<WaveHeader, AudioError> read(int fd, std::uint64_t fileSize);
};

} // namespace marlet::platform
