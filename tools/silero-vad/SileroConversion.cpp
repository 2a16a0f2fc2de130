/*
 * Turns the named float tensors of an ONNX model into the weights object that the app's file is
 * made from. A fixed table of names and shapes drives the conversion: the given tensors are
 * indexed by name, then the table is walked, so the output follows the table's order and tensors
 * outside it are ignored. The first missing or misshapen tensor ends the work with a message.
 */
#include "SileroConversion.hpp"

#include <map>

namespace marlet::silero {
namespace {

using Shape = std::vector<std::int64_t>;

std::string shapeText(const Shape& shape) {
    std::string out = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        out += (i ? ", " : "") + std::to_string(shape[i]);
    }
    return out + "]";
}

// The app's dimensions: reversed, without the unit axes of the decoder's kernel and bias.
std::vector<std::uint32_t> appDimensions(const std::string& name, const Shape& shape) {
    std::vector<std::uint32_t> out;
    for (auto it = shape.rbegin(); it != shape.rend(); ++it) {
        // Unit axes go only under this prefix: the [1, 128, 1] kernel becomes [128] and the [1]
        // bias an empty list, while the basis keeps its middle 1 as [256, 1, 258].
        if (!name.starts_with("decoder.decoder.2.") || *it != 1) {
            out.push_back(static_cast<std::uint32_t>(*it));
        }
    }
    return out;
}

} // namespace

const std::vector<std::pair<std::string, Shape>>& sileroTensorShapes() {
    // The order matters: convertSilero finds the encoder layers by position, with weight and bias
    // alternating from the front.
    static const std::vector<std::pair<std::string, Shape>> tensors = {
        {"encoder.0.reparam_conv.weight", {128, 129, 3}},
        {"encoder.0.reparam_conv.bias", {128}},
        {"encoder.1.reparam_conv.weight", {64, 128, 3}},
        {"encoder.1.reparam_conv.bias", {64}},
        {"encoder.2.reparam_conv.weight", {64, 64, 3}},
        {"encoder.2.reparam_conv.bias", {64}},
        {"encoder.3.reparam_conv.weight", {128, 64, 3}},
        {"encoder.3.reparam_conv.bias", {128}},
        {"stft.forward_basis_buffer", {258, 1, 256}},
        {"decoder.rnn.weight_ih", {512, 128}},
        {"decoder.rnn.weight_hh", {512, 128}},
        {"decoder.rnn.bias_ih", {512}},
        {"decoder.rnn.bias_hh", {512}},
        {"decoder.decoder.2.weight", {1, 128, 1}},
        {"decoder.decoder.2.bias", {1}},
    };
    return tensors;
}

std::expected<testing::SileroVADWeights, std::string>
convertSilero(const std::vector<OnnxTensor>& initializers) {
    // Exports name the weights with or without a "model." prefix.
    std::map<std::string, const OnnxTensor*> byName;
    for (const auto& tensor : initializers) {
        const std::string_view name = tensor.name;
        // The pointers lead into initializers, so the map must not outlive it. If a name comes
        // both with and without the prefix, the later tensor wins.
        byName[std::string(name.starts_with("model.") ? name.substr(6) : name)] = &tensor;
    }
    testing::SileroVADWeights weights;
    weights.headerText = "silero-16k";
    for (const auto& [name, shape] : sileroTensorShapes()) {
        const auto it = byName.find(name);
        if (it == byName.end()) {
            return std::unexpected("no initializer " + name);
        }
        if (it->second->dimensions != shape) {
            return std::unexpected(name + " is " + shapeText(it->second->dimensions) + ", not " +
                                   shapeText(shape));
        }
        weights.tensors.push_back({"_model." + name, appDimensions(name, shape), it->second->values});
    }
    for (int i = 0; i < 4; ++i) {
        // Encoder weights sit at entries 0, 2, 4 and 6 as [outputs, inputs, taps]; the first,
        // [128, 129, 3], gives the pair 129, 128.
        const auto& shape = sileroTensorShapes()[2 * i].second;
        weights.layers.push_back(
            {static_cast<std::uint32_t>(shape[1]), static_cast<std::uint32_t>(shape[0])});
    }
    return weights;
}

} // namespace marlet::silero
