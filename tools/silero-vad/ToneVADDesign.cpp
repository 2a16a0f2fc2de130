#include "ToneVADDesign.hpp"

#include <cmath>
#include <numbers>

namespace marlet::silero {
namespace {

constexpr int frameLength = 256;
constexpr int bins = frameLength / 2 + 1;
constexpr int hidden = 128;
// Bins 6 to 70 (375 to 4375 Hz) hold every tone of tone speech (500 to 1600 and 2000 to 4200 Hz)
// with the Hann window's main lobe.
constexpr int firstBandBin = 6;
constexpr int lastBandBin = 70;
// A Hann-windowed bin of a sinusoid of amplitude A peaks at A × 64: the band sum is in units of that.
constexpr float bandScale = 1.0f / 64.0f;
// The cell: its candidate is tanh(gain × (x − level)) for an encoder output x.
constexpr float cellGain = 10.0f;
constexpr float cellLevel = 0.5f;
constexpr float gateOpen = 10.0f;
constexpr float decoderWeight = 14.0f;
constexpr float decoderBias = -6.0f;

void designBasis(std::vector<float>& basis) {
    for (int b = 0; b < bins; ++b) {
        for (int n = 0; n < frameLength; ++n) {
            const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / frameLength);
            const double angle = 2 * std::numbers::pi * b * n / frameLength;
            basis[b * frameLength + n] = static_cast<float>(window * std::cos(angle));
            basis[(b + bins) * frameLength + n] = static_cast<float>(-window * std::sin(angle));
        }
    }
}

void designEncoder(testing::SileroVADWeights& w) {
    auto& band = w.tensor("_model.encoder.0.reparam_conv.weight").values; // [3, 129, 1]
    for (int b = firstBandBin; b <= lastBandBin; ++b) {
        band[b * 3 + 1] = bandScale; // the centre tap: each frame on its own
    }
    // Two stride-2 layers with all three taps at 1 gather the four frames into one value,
    // frame 0 + 2 × frame 1 + frame 2 + frame 3.
    for (const char* layer :
         {"_model.encoder.1.reparam_conv.weight", "_model.encoder.2.reparam_conv.weight"}) {
        w.tensor(layer).values = {1.0f, 1.0f, 1.0f};
    }
    w.tensor("_model.encoder.3.reparam_conv.weight").values[1] = 1.0f; // [3, 1, 128]: to channel 0
}

void designCell(testing::SileroVADWeights& w) {
    auto& wih = w.tensor("_model.decoder.rnn.weight_ih").values; // [128, 512]: row r, input k at r × 128 + k
    auto& bih = w.tensor("_model.decoder.rnn.bias_ih").values;
    bih[0] = gateOpen;       // input gate of unit 0
    bih[hidden] = -gateOpen; // forget gate shut: each window is judged on its own
    wih[2 * hidden * hidden] = cellGain;
    bih[2 * hidden] = -cellGain * cellLevel;
    bih[3 * hidden] = gateOpen; // output gate
    w.tensor("_model.decoder.decoder.2.weight").values[0] = decoderWeight;
    w.tensor("_model.decoder.decoder.2.bias").values[0] = decoderBias;
}

} // namespace

testing::SileroVADWeights designToneVAD() {
    auto weights = testing::SileroVADWeights::zeros({1, 1, 1});
    weights.headerText = "marlet-tone-vad";
    weights.headerValues = {1, 0, 0, 512, 64}; // our design, version 1
    designBasis(weights.tensor("_model.stft.forward_basis_buffer").values);
    designEncoder(weights);
    designCell(weights);
    for (auto& tensor : weights.tensors) {
        tensor.half = true; // half the file; every designed value but the basis is exact in half precision
    }
    return weights;
}

} // namespace marlet::silero
