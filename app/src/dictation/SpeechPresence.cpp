/*
 * Measures speech in a WAV recording by taking its PCM data, turning it into floats, running the
 * network over them and counting the likely windows. A failure at any step gives none, which
 * callers must keep apart from 0 milliseconds.
 */
#include "dictation/SpeechPresence.hpp"

#include "delivery/NativePilotAudio.hpp"
#include "dictation/SileroVAD.hpp"

#include <algorithm>

namespace marlet {

std::vector<float> SpeechPresence::samples(std::string_view pcm) {
    std::vector<float> out(pcm.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(pcm.data());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The joined bytes run from 0 to 65535, and the cast restores the sign: 00 80 becomes
        // -32768, then -1.0.
        const auto value = static_cast<std::int16_t>(p[2 * i] | p[2 * i + 1] << 8);
        out[i] = static_cast<float>(value) / 32768.0f;
    }
    return out;
}

std::int64_t SpeechPresence::speechMilliseconds(std::span<const float> probabilities, float threshold) {
    const auto speech = std::ranges::count_if(probabilities, [&](float p) { return p >= threshold; });
    // Ten speech windows give 10 × 512 × 1000 / 16000 = 320.
    return std::int64_t{speech} * windowSamples * 1000 / sampleRate;
}

std::optional<std::int64_t> SpeechPresence::check(std::string_view wav, double deadline) {
    const auto pcm = NativePilotAudio::pcmData(wav);
    if (!pcm) {
        return std::nullopt;
    }
    const auto vad = SileroVAD::shared();
    if (!vad) {
        return std::nullopt;
    }
    const auto probabilities = vad->probabilities(samples(*pcm), deadline);
    if (!probabilities) {
        return std::nullopt;
    }
    return speechMilliseconds(*probabilities, threshold);
}

} // namespace marlet
