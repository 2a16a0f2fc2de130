#pragma once

#include "onboarding/magic/MagicLightReveal.hpp"
#include "onboarding/magic/MagicScene.hpp"
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/ui/Bitmap.hpp"
#include "presence/MagicSnapshot.hpp"

#include <expected>
#include <memory>

namespace marlet {

// Draws the magic scene: the wand solid, its glow blended over it without writing depth, both 4×
// multisampled and resolved into the drawable (only where the meshes can reach: the rest of the
// drawable is cleared alone, far cheaper than its samples), then the light reveal over them. One per
// showing, used on the main thread.
class MagicRenderer {
public:
    static constexpr int sampleCount = 4;

    static std::expected<std::unique_ptr<MagicRenderer>, MagicRenderFailure>
    make(std::shared_ptr<MagicScene> scene);

    // One frame into the drawable's texture; false when nothing usable was encoded.
    bool encode(const std::shared_ptr<platform::gpu::Texture>& target,
                platform::gpu::CommandBuffer& commands);
    // One frame offscreen, read back premultiplied; a fault of the GPU's work is passed on.
    std::expected<platform::ui::Bitmap, MagicRenderFailure> snapshot(int width, int height);

    const std::shared_ptr<platform::gpu::Device>& device() const { return device_; }
    const std::shared_ptr<platform::gpu::CommandQueue>& queue() const { return queue_; }
    const std::shared_ptr<MagicScene>& scene() const { return scene_; }
    const MagicLightReveal& light() const { return *light_; }
    std::size_t lastVertexCount() const { return lastVertexCount_; }
    const std::shared_ptr<platform::gpu::Texture>& multisampleColor() const { return multisampleColor_; }
    // The frame's uniforms as the scene stands now.
    MagicUniforms uniforms() const;
    // The pixels of a `width` × `height` target the meshes' triangles can cover, projected as the
    // vertex stage does: the box of their corners with a pixel more each way for the arithmetic, the
    // whole target when a corner lies at the eye or behind it, nothing for no triangle.
    static platform::gpu::ScissorRect coveredArea(const std::array<float, 16>& projection,
                                                  const std::vector<const std::vector<MagicVertex>*>& meshes,
                                                  int width, int height);

private:
    MagicRenderer() = default;
    bool makeTargets(int width, int height);
    bool drawMesh(platform::gpu::RenderPass& pass, const std::vector<MagicVertex>& mesh,
                  const std::shared_ptr<platform::gpu::DepthStencilState>& depth);

    std::shared_ptr<platform::gpu::Device> device_;
    std::shared_ptr<platform::gpu::CommandQueue> queue_;
    std::shared_ptr<MagicScene> scene_;
    std::unique_ptr<MagicLightReveal> light_;
    std::shared_ptr<platform::gpu::RenderPipeline> pipeline_;
    std::shared_ptr<platform::gpu::DepthStencilState> solidDepth_;
    std::shared_ptr<platform::gpu::DepthStencilState> glowDepth_;
    std::shared_ptr<platform::gpu::Texture> multisampleColor_;
    std::shared_ptr<platform::gpu::Texture> multisampleDepth_;
    std::size_t lastVertexCount_ = 0;
};

} // namespace marlet
