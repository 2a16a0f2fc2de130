#pragma once

#include "onboarding/magic/MagicScene.hpp"
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "presence/MagicSnapshot.hpp"

#include <expected>
#include <memory>

namespace marlet {

// The presence's light field opening where the magic scene's light landed: drawn at the presence
// canvas's size, bloomed at half of it, composited, then laid over the scene's frame inside the
// presence's rectangle. Main thread, inside the renderer's frame.
class MagicLightReveal {
public:
    static std::expected<std::unique_ptr<MagicLightReveal>, MagicRenderFailure>
    make(std::shared_ptr<platform::gpu::Device> device);

    // Over the target the scene's frame was just resolved into. True when drawn or when there is
    // nothing to draw; false when a texture could not be made.
    bool encode(const std::shared_ptr<platform::gpu::Texture>& target, platform::gpu::CommandBuffer& commands,
                const MagicScene& scene);

    // The field's size in pixels, and the bloom's; none before the first frame that drew.
    std::optional<std::array<int, 2>> fieldSize() const;
    std::optional<std::array<int, 2>> bloomSize() const;

private:
    struct Pipelines {
        std::shared_ptr<platform::gpu::RenderPipeline> field;
        std::shared_ptr<platform::gpu::RenderPipeline> blur;
        std::shared_ptr<platform::gpu::RenderPipeline> composite;
        std::shared_ptr<platform::gpu::RenderPipeline> overlay;
        std::shared_ptr<platform::gpu::ComputePipeline> motes;
    };
    MagicLightReveal(std::shared_ptr<platform::gpu::Device> device, Pipelines pipelines,
                     std::shared_ptr<platform::gpu::Buffer> motes)
        : device_(std::move(device)), pipelines_(std::move(pipelines)), motes_(std::move(motes)) {}
    bool makeTextures(int width, int height);

    std::shared_ptr<platform::gpu::Device> device_;
    Pipelines pipelines_;
    // The field's drifting particles, computed each frame as the presence computes them.
    std::shared_ptr<platform::gpu::Buffer> motes_;
    std::shared_ptr<platform::gpu::Texture> hdr_;
    std::shared_ptr<platform::gpu::Texture> bloomA_;
    std::shared_ptr<platform::gpu::Texture> bloomB_;
    std::shared_ptr<platform::gpu::Texture> resolved_;
};

} // namespace marlet
