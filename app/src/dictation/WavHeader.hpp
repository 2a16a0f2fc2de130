#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// The canonical 44-byte RIFF/WAVE header of integer PCM, for audio the app builds in memory and
// uploads; the caller appends the PCM bytes. None when a value does not fit its field (a negative
// value included): a cut-down header would describe other audio than the bytes behind it.
std::optional<std::string> wavHeader(std::int64_t dataSize, std::int64_t sampleRate = 16000,
                                     std::int64_t channels = 1, std::int64_t bitsPerSample = 16);

} // namespace marlet
