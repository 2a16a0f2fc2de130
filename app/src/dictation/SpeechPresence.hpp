#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace marlet {

// How much of a recording holds speech, by the voice-activity network.
struct SpeechPresence {
    static constexpr int windowSamples = 512; // 32 ms at 16 kHz
    static constexpr int sampleRate = 16000;
    static constexpr float threshold = 0.15f; // a window at least this likely counts as speech

    // Little-endian signed 16-bit PCM as floats in -1..1; a trailing odd byte is dropped.
    static std::vector<float> samples(std::string_view pcm);
    // 32 ms for each probability at or above `threshold`.
    static std::int64_t speechMilliseconds(std::span<const float> probabilities, float threshold);
    // Milliseconds of speech in a 16 kHz mono 16-bit WAV file, or none when that is unknown: no such
    // data chunk, no weights, or the deadline (uptime seconds) passed.
    static std::optional<std::int64_t> check(std::string_view wav, double deadline);
};

} // namespace marlet
