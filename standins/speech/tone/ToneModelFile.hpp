#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace marlet::tone {

// The stand-in speech library's model file: a GGUF container holding only metadata (no tensors)
// that names the model's kind and the numbers its encoder works with.
struct ToneModelFile {
    // The speech library's model kinds; the streaming TDT library needs `tdt`.
    enum class Kind : std::int32_t { ctc = 0, rnnt = 1, tdt = 2, cacheAwareRnnt = 3 };

    Kind kind = Kind::tdt;
    std::string name;
    std::int32_t subsamplingFactor = 8;
    std::int32_t sampleRate = 16000;
    float windowStride = 0.01f;
    std::int32_t encoderDimension = 0; // ToneSpeech::featureDimension when written by `make`

    // The model that stands in for the shipped Parakeet TDT model, and for the Nemotron one.
    static ToneModelFile parakeet();
    static ToneModelFile nemotron();

    static std::expected<ToneModelFile, std::string> read(const std::string& path);
    std::expected<void, std::string> write(const std::string& path) const;
};

} // namespace marlet::tone
