#pragma once

#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/ui/Bitmap.hpp"
#include "presence/MagicScene.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <variant>

namespace marlet {

// Why a magic scene cannot be drawn: our own refusal, or the shader compiler's or a pipeline's words.
using MagicRenderFailure = std::variant<MagicRenderError, platform::gpu::GpuError>;

// One frame encoded offscreen, waited for and read back premultiplied; a fault of the GPU's work is
// passed on.
std::expected<platform::ui::Bitmap, MagicRenderFailure> magicSnapshot(
    platform::gpu::Device& device, platform::gpu::CommandQueue& queue, int width, int height,
    const std::function<bool(const std::shared_ptr<platform::gpu::Texture>&, platform::gpu::CommandBuffer&)>&
        encode);

} // namespace marlet
