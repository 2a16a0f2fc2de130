#pragma once

#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/ui/Bitmap.hpp"
#include "presence/LaunchArrivalScene.hpp"

#include <expected>
#include <memory>
#include <variant>

namespace marlet {

// Draws a launch arrival frame in one blended pass of the magic shader. Created on any thread; used
// on the main thread.
class LaunchArrivalRenderer {
public:
    // Our own refusal, or the compiler's or the pipeline's words.
    using Failure = std::variant<MagicRenderError, platform::gpu::GpuError>;

    static std::expected<std::unique_ptr<LaunchArrivalRenderer>, Failure> make();

    // Clears the target to transparent and draws the scene's mesh over it; false when no pass or
    // no vertex buffer could be made.
    bool encode(const LaunchArrivalScene& scene, const std::shared_ptr<platform::gpu::Texture>& target,
                platform::gpu::CommandBuffer& commands);
    // The same for any mesh of the magic shader over a scene of `size` at scene time `time`.
    bool encode(const std::vector<MagicVertex>& vertices, LaunchArrivalFlight::Vector size, float time,
                const std::shared_ptr<platform::gpu::Texture>& target,
                platform::gpu::CommandBuffer& commands);
    // One frame read back, premultiplied; a fault of the GPU's work is passed on.
    std::expected<platform::ui::Bitmap, Failure> snapshot(const LaunchArrivalScene& scene, int width,
                                                          int height);

    // Column-major: the plane z = 0 fills the target exactly, in scene units.
    static std::array<float, 16> projection(LaunchArrivalFlight::Vector size);

    const std::shared_ptr<platform::gpu::Device>& device() const { return device_; }
    const std::shared_ptr<platform::gpu::CommandQueue>& queue() const { return queue_; }
    std::size_t lastVertexCount() const { return lastVertexCount_; }

private:
    LaunchArrivalRenderer(std::shared_ptr<platform::gpu::Device> device,
                          std::shared_ptr<platform::gpu::CommandQueue> queue,
                          std::shared_ptr<platform::gpu::RenderPipeline> pipeline)
        : device_(std::move(device)), queue_(std::move(queue)), pipeline_(std::move(pipeline)) {}

    std::shared_ptr<platform::gpu::Device> device_;
    std::shared_ptr<platform::gpu::CommandQueue> queue_;
    std::shared_ptr<platform::gpu::RenderPipeline> pipeline_;
    std::size_t lastVertexCount_ = 0;
};

} // namespace marlet
