#pragma once

#include "platform/gpu/Gpu.hpp"
#include "presence/MagicScene.hpp"

#include <variant>

namespace marlet {

// Why the magic scene cannot be drawn: our own refusal, or the shader compiler's or a pipeline's words.
using MagicRenderFailure = std::variant<MagicRenderError, platform::gpu::GpuError>;

} // namespace marlet
