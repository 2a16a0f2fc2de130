/*
 * Checks and writes a weights file in one fixed ggml layout, with the list from networkTensors as
 * the common reference. check consumes the bytes strictly front to back: header, layer records,
 * four more words, then named tensors until nothing is left. write emits the same fields in the
 * same order, so a change to the layout on one side needs the same change on the other.
 */
#include "VadModelFile.hpp"

#include "ModelBytes.hpp"

#include <array>
#include <limits>
#include <set>
#include <vector>

namespace marlet::standins::whisper {

namespace {

constexpr std::uint32_t encoderLayers = 4;
constexpr std::uint32_t kernelSize = 3;
// Also the highest type number takeTensor accepts: type 1 takes two bytes an element, type 0 four.
constexpr std::uint32_t float16 = 1;

struct Tensor {
    std::string name;
    std::vector<std::uint32_t> dimensions; // the first varies fastest
};

// The network's tensors for encoder channels 129 -> 8 -> 8 -> 8 -> 128.
std::vector<Tensor> networkTensors() {
    // Input and output channels of each layer; a layer's output count is the next one's input
    // count.
    const std::array<std::array<std::uint32_t, 2>, encoderLayers> channels = {
        {{129, 8}, {8, 8}, {8, 8}, {8, 128}}};
    std::vector<Tensor> tensors;
    for (std::uint32_t i = 0; i < encoderLayers; ++i) {
        const std::string layer = "_model.encoder." + std::to_string(i) + ".reparam_conv.";
        // Weight goes before bias in each layer, so layer i's weight sits at index 2 * i; write
        // relies on that.
        tensors.push_back({layer + "weight", {kernelSize, channels[i][0], channels[i][1]}});
        tensors.push_back({layer + "bias", {channels[i][1]}});
    }
    tensors.push_back({"_model.stft.forward_basis_buffer", {256, 1, 258}});
    tensors.push_back({"_model.decoder.rnn.weight_ih", {128, 512}});
    tensors.push_back({"_model.decoder.rnn.weight_hh", {128, 512}});
    tensors.push_back({"_model.decoder.rnn.bias_ih", {512}});
    tensors.push_back({"_model.decoder.rnn.bias_hh", {512}});
    tensors.push_back({"_model.decoder.decoder.2.weight", {128}});
    // No dimensions means a single value: in write the element count stays at its initial 1,
    // giving two bytes.
    tensors.push_back({"_model.decoder.decoder.2.bias", {}});
    return tensors;
}

// The name of the next tensor, its elements skipped; none when it breaks the layout.
std::optional<std::string> takeTensor(ModelBytes& bytes) {
    // The name length is read here but used only after the extents, which lie between it and the
    // name.
    const auto dimensions = bytes.take32();
    const auto nameLength = bytes.take32();
    const auto type = bytes.take32();
    if (!dimensions || *dimensions > 4 || !nameLength || !type || *type > float16) {
        return std::nullopt;
    }
    // Starts as the bytes of one element and is multiplied by each extent: the first layer's
    // weight in type 1 takes 2 * 3 * 129 * 8 = 6192 bytes.
    std::uint64_t size = *type == float16 ? 2 : 4;
    for (std::uint32_t d = 0; d < *dimensions; ++d) {
        const auto extent = bytes.take32();
        if (!extent || *extent < 1 || *extent >= (1u << 31)) {
            return std::nullopt;
        }
        // Tested by division before multiplying, since four extents just below 2^31 would overflow
        // 64 bits. The extent is at least 1 here, so the division is defined.
        if (size > std::numeric_limits<std::uint64_t>::max() / *extent) {
            return std::nullopt;
        }
        size *= *extent;
    }
    const auto name = bytes.take(*nameLength);
    if (!name || !bytes.take(size)) {
        return std::nullopt;
    }
    return std::string(*name);
}

} // namespace

std::expected<void, std::string> VadModelFile::check(const std::string& path) {
    auto bytes = ModelBytes::load(path);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    const auto refused = [&](const std::string& why) {
        return std::unexpected(path + " is not a voice activity model: " + why);
    };
    // Each call moves the read position and || runs left to right, so the order of the operands is
    // the order of the fields. The header text may be anything; the five words after it are
    // skipped.
    if (bytes->take32() != ModelBytes::magic || !bytes->takeText() || !bytes->take(5 * 4)) {
        return refused("no ggml header");
    }
    if (bytes->take32() != encoderLayers) {
        return refused("not four encoder layers");
    }
    for (std::uint32_t i = 0; i < encoderLayers; ++i) {
        // The 8 bytes are the layer's two channel counts, which write puts before the kernel size;
        // they are skipped, not compared.
        if (!bytes->take(8) || bytes->take32() != kernelSize) {
            return refused("an encoder layer without kernel size 3");
        }
    }
    if (!bytes->take(4 * 4)) {
        return refused("a truncated header");
    }
    // A set, so tensors may come in any order, and the count in the message below is of distinct
    // names.
    std::set<std::string> names;
    while (!bytes->atEnd()) {
        const auto name = takeTensor(*bytes);
        if (!name) {
            return refused("a broken tensor after " + std::to_string(names.size()) + " tensors");
        }
        names.insert(*name);
    }
    for (const auto& tensor : networkTensors()) {
        // Tensors are matched by name alone; names outside the list do no harm to the result.
        if (!names.contains(tensor.name)) {
            return refused("no tensor " + tensor.name);
        }
    }
    return {};
}

std::expected<void, std::string> VadModelFile::write(const std::string& path) {
    const auto tensors = networkTensors();
    std::string out;
    ModelBytes::put32(out, ModelBytes::magic);
    ModelBytes::putText(out, "silero-vad v6.2.0 layout, tone-speech stand-in (all weights zero)");
    out.append(5 * 4, '\0');
    ModelBytes::put32(out, encoderLayers);
    for (std::uint32_t i = 0; i < encoderLayers; ++i) {
        // Dimensions are kernel, input, output, so the first layer writes 129, 8 and then the
        // kernel size 3.
        const auto& weight = tensors[2 * i].dimensions;
        ModelBytes::put32(out, weight[1]);
        ModelBytes::put32(out, weight[2]);
        ModelBytes::put32(out, kernelSize);
    }
    out.append(4 * 4, '\0');
    for (const auto& tensor : tensors) {
        ModelBytes::put32(out, static_cast<std::uint32_t>(tensor.dimensions.size()));
        ModelBytes::put32(out, static_cast<std::uint32_t>(tensor.name.size()));
        ModelBytes::put32(out, float16);
        std::uint64_t elements = 1;
        for (const auto extent : tensor.dimensions) {
            ModelBytes::put32(out, extent);
            elements *= extent;
        }
        out += tensor.name;
        // Two zero bytes are 0.0 in half precision. The stft buffer has 256 * 1 * 258 = 66048
        // elements and so adds 132096 bytes.
        out.append(2 * elements, '\0');
    }
    return ModelBytes::save(path, out);
}

} // namespace marlet::standins::whisper
