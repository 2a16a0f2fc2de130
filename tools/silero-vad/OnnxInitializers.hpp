#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::silero {

// A 32-bit float initializer of an ONNX model's main graph.
struct OnnxTensor {
    std::string name;
    std::vector<std::int64_t> dimensions; // ONNX order: the last varies fastest
    std::vector<float> values;
};

// The float initializers of the main graph of an ONNX model (a protobuf ModelProto), read with a
// protobuf reader of our own; initializers of other element types are passed over. Weights held in
// subgraphs or Constant nodes are not looked at.
std::expected<std::vector<OnnxTensor>, std::string> readOnnxInitializers(std::string_view model);

} // namespace marlet::silero
