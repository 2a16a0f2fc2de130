/*
 * Builds a weights file in memory and turns it into bytes. zeros fills the layer table and the
 * tensor list, a caller can then change a tensor it finds by name, and bytes writes header, layer
 * table, trailer and tensors in that order without padding. Values stay float until bytes passes
 * those of a tensor marked half through floatToHalf.
 */
#include "tests/support/SileroVADWeights.hpp"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace marlet::testing {
namespace {

// Little-endian whatever the host's byte order: 0x67676D6C goes out as 6C 6D 67 67.
void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// No dimensions give 1, so a tensor with an empty list, such as the decoder's bias in zeros, is a
// scalar with one value.
std::size_t product(const std::vector<std::uint32_t>& dimensions) {
    std::size_t count = 1;
    for (auto d : dimensions) {
        count *= d;
    }
    return count;
}

} // namespace

SileroVADWeights SileroVADWeights::zeros(const std::array<std::uint32_t, 3>& innerChannels) {
    SileroVADWeights weights;
    weights.headerText = "zeros";
    // Layer i reads channels[i] and writes channels[i + 1]: inner channels {128, 64, 64} give 129
    // to 128, 128 to 64, 64 to 64 and 64 to 128.
    const std::array<std::uint32_t, 5> channels = {129, innerChannels[0], innerChannels[1], innerChannels[2],
                                                   128};
    const auto add = [&](std::string name, std::vector<std::uint32_t> dimensions) {
        // Sized before the next line moves dimensions away.
        std::vector<float> values(product(dimensions), 0.0f);
        weights.tensors.push_back({std::move(name), std::move(dimensions), std::move(values)});
    };
    for (std::uint32_t i = 0; i < 4; ++i) {
        weights.layers.push_back({channels[i], channels[i + 1]});
        const std::string prefix = "_model.encoder." + std::to_string(i) + ".reparam_conv.";
        add(prefix + "weight", {3, channels[i], channels[i + 1]});
        add(prefix + "bias", {channels[i + 1]});
    }
    add("_model.stft.forward_basis_buffer", {256, 1, 258});
    add("_model.decoder.rnn.weight_ih", {128, 512});
    add("_model.decoder.rnn.weight_hh", {128, 512});
    add("_model.decoder.rnn.bias_ih", {512});
    add("_model.decoder.rnn.bias_hh", {512});
    add("_model.decoder.decoder.2.weight", {128});
    add("_model.decoder.decoder.2.bias", {});
    return weights;
}

// The reference points into tensors, so adding a tensor afterwards may leave it dangling.
SileroVADWeights::Tensor& SileroVADWeights::tensor(const std::string& name) {
    for (auto& t : tensors) {
        if (t.name == name) {
            return t;
        }
    }
    throw std::out_of_range("no tensor " + name);
}

std::string SileroVADWeights::bytes() const {
    std::string out;
    put32(out, magic);
    put32(out, static_cast<std::uint32_t>(headerText.size()));
    out += headerText;
    for (auto value : headerValues) {
        put32(out, value);
    }
    put32(out, static_cast<std::uint32_t>(layers.size()));
    for (const auto& layer : layers) {
        put32(out, layer.inChannels);
        put32(out, layer.outChannels);
        put32(out, layer.kernelSize);
    }
    for (auto value : trailerValues) {
        put32(out, value);
    }
    // Neither a tensor count nor a value count is written, so values must hold as many numbers as
    // the dimensions multiply to.
    for (const auto& t : tensors) {
        put32(out, static_cast<std::uint32_t>(t.dimensions.size()));
        put32(out, static_cast<std::uint32_t>(t.name.size()));
        put32(out, t.half ? 1 : 0);
        for (auto d : t.dimensions) {
            put32(out, d);
        }
        out += t.name;
        for (float v : t.values) {
            if (t.half) {
                put16(out, floatToHalf(v));
            } else {
                put32(out, std::bit_cast<std::uint32_t>(v));
            }
        }
    }
    return out;
}

std::uint16_t floatToHalf(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const auto sign = static_cast<std::uint16_t>(bits >> 16 & 0x8000);
    const std::uint32_t magnitude = bits & 0x7FFFFFFF;
    // The quiet bit in 0x7E00 keeps a NaN whose payload lies wholly in the 13 dropped bits from
    // turning into infinity.
    if (magnitude > 0x7F800000) {
        return sign | 0x7E00 | (magnitude >> 13 & 0x1FF); // a quiet NaN keeping what payload fits
    }
    if (magnitude >= 0x477FF000) {
        return sign | 0x7C00; // 65520 and above round to infinity
    }
    if (magnitude < 0x38800000) {
        // Below the smallest normal half: a multiple of 2^-24, rounded to nearest even.
        const float scaled = std::bit_cast<float>(magnitude) * 16777216.0f;
        // Rounding up to 1024 gives 0x0400, the smallest normal half, so that border needs no case
        // of its own.
        return sign | static_cast<std::uint16_t>(std::nearbyint(scaled));
    }
    // Moves the exponent bias from 127 to 15: 1.0f is 0x3F800000, 127 - 112 = 15, and 15 << 10 is
    // 0x3C00.
    std::uint32_t half = ((magnitude >> 23) - 112) << 10 | (magnitude >> 13 & 0x3FF);
    const std::uint32_t rest = magnitude & 0x1FFF;
    // 0x1000 is exactly half of the last kept bit. 0x3FFFF000 gives half 0x3FFF with such a tie;
    // it is odd, so it becomes 0x4000, which is 2.0.
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1) != 0)) {
        ++half; // a carry into the exponent is still the right value
    }
    return sign | static_cast<std::uint16_t>(half);
}

} // namespace marlet::testing
