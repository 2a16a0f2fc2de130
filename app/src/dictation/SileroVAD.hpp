#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace marlet {

// The voice-activity weights the app ships; the Whisper side process gets the same file.
inline constexpr std::string_view whisperVADModelFileName = "ggml-silero-v6.2.0.bin";

// The Silero voice-activity network, run on the processor: one speech probability for each window
// of 512 samples of 16 kHz audio. An instance holds the weights and never changes after loading, so
// any number of threads may use one at once.
class SileroVAD {
public:
    struct EncoderLayer {
        std::vector<float> weights; // output channels × input channels × 3 taps
        std::vector<float> bias;    // one per output channel
        int inChannels = 0;
        int outChannels = 0;
        int stride = 1;
        std::vector<float> byTap; // the same weights as output channels × 3 taps × input channels

        void arrangeByTap();
    };

    // None when the file cannot be read or breaks any rule of the format.
    static std::optional<SileroVAD> load(const std::filesystem::path& path);
    // The process-wide instance, loaded on first use from `weightsPath`; a failed load is tried
    // again on the next call.
    static std::shared_ptr<const SileroVAD> shared();
    // The bundle's "Contents/Resources/" copy of the weights, else a developer root's "release/" one.
    static std::optional<std::filesystem::path> weightsPath();

    // One probability per window (a last part window is padded with zeros), or none when the
    // deadline (uptime seconds) passed; the clock is read before every 64th window.
    std::optional<std::vector<float>> probabilities(std::span<const float> samples, double deadline) const;

private:
    class Pass;

    std::vector<float> basis; // 258 rows × 256 taps: real parts of 129 bins, then imaginary parts
    std::vector<EncoderLayer> conv;
    std::vector<float> wih; // 512 × 128, gates in the order input, forget, cell, output
    std::vector<float> whh; // 512 × 128
    std::vector<float> bih;
    std::vector<float> bhh;
    std::vector<float> wFinal; // 128
    float bFinal = 0;
};

} // namespace marlet
