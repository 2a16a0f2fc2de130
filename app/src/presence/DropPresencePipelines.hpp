#pragma once

#include "platform/gpu/Device.hpp"

#include <memory>

namespace marlet {

// The GPU objects every presence view shares while it draws: made when the first view needs them,
// gone with the last view's hold, made again for the next frame after that. None after a failure,
// which is logged once: the views then draw nothing and the app runs on.
struct DropPresencePipelines {
    std::shared_ptr<platform::gpu::Device> device;
    std::shared_ptr<platform::gpu::CommandQueue> queue;
    std::shared_ptr<platform::gpu::RenderPipeline> drop;
    std::shared_ptr<platform::gpu::RenderPipeline> solar;
    std::shared_ptr<platform::gpu::ComputePipeline> solarParticles;
    std::shared_ptr<platform::gpu::Buffer> solarMotes;
    std::shared_ptr<platform::gpu::RenderPipeline> solarBlur;
    std::shared_ptr<platform::gpu::RenderPipeline> solarComposite;

    static std::shared_ptr<DropPresencePipelines> shared();
};

} // namespace marlet
