/*
 * Draws one frame into a new texture through the caller's `encode`, then copies the pixels into a
 * bitmap. The calling thread blocks until the GPU has finished, since the fault and the pixels are
 * read only after that.
 */
#include "presence/MagicSnapshot.hpp"

namespace marlet {

std::expected<platform::ui::Bitmap, MagicRenderFailure> magicSnapshot(
    platform::gpu::Device& device, platform::gpu::CommandQueue& queue, int width, int height,
    const std::function<bool(const std::shared_ptr<platform::gpu::Texture>&, platform::gpu::CommandBuffer&)>&
        encode) {
    auto texture = device.makeTexture(width, height, platform::gpu::PixelFormat::bgra8Unorm);
    // Without a texture no command buffer is requested, so the one null check covers both
    // failures.
    auto commands = texture ? queue.makeCommandBuffer() : nullptr;
    if (!commands) {
        return std::unexpected(MagicRenderError::allocation);
    }
    // A refusal by `encode` returns before the commit, so nothing is submitted.
    if (!encode(texture, *commands)) {
        return std::unexpected(MagicRenderError::command);
    }
    commands->commit();
    commands->waitUntilCompleted();
    if (auto fault = commands->error()) {
        return std::unexpected(*fault);
    }
    auto image = platform::ui::Bitmap::fromPremultipliedBgra(width, height, texture->readBytes());
    if (!image) {
        return std::unexpected(MagicRenderError::allocation);
    }
    return std::move(*image);
}

} // namespace marlet
