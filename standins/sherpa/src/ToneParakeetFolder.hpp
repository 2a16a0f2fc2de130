#pragma once

#include <expected>
#include <string>

namespace marlet::standins::sherpa {

// The stand-in of the Parakeet TDT model folder: the four files of the real model under their
// names, each saying which part of the tone transducer it is, and a tokens.txt listing every
// character of the tone codec twice, as a word's first token (marked with "▁") and as a later one.
class ToneParakeetFolder {
public:
    static constexpr const char* encoder = "encoder.int8.onnx";
    static constexpr const char* decoder = "decoder.int8.onnx";
    static constexpr const char* joiner = "joiner.int8.onnx";
    static constexpr const char* tokens = "tokens.txt";

    // Writes the four files into `folder`, which must exist.
    static std::expected<void, std::string> write(const std::string& folder);
    // Whether the four files are the parts they are given as; the first that is not, otherwise.
    static std::expected<void, std::string> check(const char* encoderPath, const char* decoderPath,
                                                  const char* joinerPath, const char* tokensPath);
};

} // namespace marlet::standins::sherpa
