#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The ggml-format weights file of the voice-activity network, read into named tensors. Every rule
// of the format is checked before anything is sized from the file's numbers: a tensor cannot claim
// more bytes than the file has left, and the encoder's layer table must chain.
struct SileroVADFile {
    static constexpr std::uint32_t magic = 0x67676D6C;
    static constexpr std::uint32_t layerCount = 4;
    static constexpr std::uint32_t kernelSize = 3;
    static constexpr std::uint32_t maxDimensions = 4;

    enum class ElementType : std::uint32_t { f32 = 0, f16 = 1 };

    struct LayerShape {
        std::uint32_t inChannels = 0;
        std::uint32_t outChannels = 0;
    };
    struct Tensor {
        std::vector<std::uint32_t> dimensions; // the first varies fastest; none for a single element
        std::vector<float> values;
    };

    std::array<LayerShape, layerCount> layers;
    std::map<std::string, Tensor, std::less<>> tensors; // a later tensor of a name replaces an earlier one

    // None when the bytes break any rule of the format.
    static std::optional<SileroVADFile> parse(std::string_view bytes);

    // A 16-bit IEEE 754 half as the 32-bit float of the same value (subnormals, infinities and NaNs
    // included).
    static float halfToFloat(std::uint16_t half);
};

} // namespace marlet
