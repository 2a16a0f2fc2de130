#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace marlet::testing {

// A voice-activity weights file in the app's ggml layout, as the weights tool and the tests write it.
struct SileroVADWeights {
    struct Layer {
        std::uint32_t inChannels = 0;
        std::uint32_t outChannels = 0;
        std::uint32_t kernelSize = 3;
    };
    struct Tensor {
        std::string name;
        std::vector<std::uint32_t> dimensions; // the first varies fastest
        std::vector<float> values;
        bool half = false; // stored as IEEE 754 half precision
    };

    std::uint32_t magic = 0x67676D6C;
    std::string headerText;
    // Read and ignored by the app: the network's version, window and context samples.
    std::array<std::uint32_t, 5> headerValues = {6, 2, 0, 512, 64};
    std::vector<Layer> layers;
    // Read and ignored by the app: the cell's input and hidden sizes, the decoder's input and output.
    std::array<std::uint32_t, 4> trailerValues = {128, 128, 128, 1};
    std::vector<Tensor> tensors;

    // A network of the app's shape with every weight 0: a 129-bin spectrum, encoder layers of the
    // given channels (the first reads 129, the last writes 128), a 128-unit cell.
    static SileroVADWeights zeros(const std::array<std::uint32_t, 3>& innerChannels);

    Tensor& tensor(const std::string& name); // throws when absent
    std::string bytes() const;
};

// The nearest half-precision value (ties to even), as its 16 bits.
std::uint16_t floatToHalf(float value);

} // namespace marlet::testing
