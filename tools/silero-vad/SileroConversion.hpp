#pragma once

#include "OnnxInitializers.hpp"
#include "tests/support/SileroVADWeights.hpp"

#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace marlet::silero {

// The tensors of the Silero network's 16 kHz weights: each name after its "model." prefix, with its
// ONNX shape.
const std::vector<std::pair<std::string, std::vector<std::int64_t>>>& sileroTensorShapes();

// The Silero network's 16 kHz weights from an ONNX model's initializers, in the app's layout: names
// under "_model.", dimensions reversed (the first varies fastest, so the bytes stay as they are), the
// decoder's 1 × 128 × 1 kernel as [128] and its [1] bias as a single element.
std::expected<testing::SileroVADWeights, std::string>
convertSilero(const std::vector<OnnxTensor>& initializers);

} // namespace marlet::silero
