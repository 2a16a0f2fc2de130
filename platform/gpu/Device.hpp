#pragma once

#include "platform/gpu/Gpu.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet::platform::gpu {

class CommandBuffer;

// A render pipeline beyond its colour: a depth attachment's format and the targets' sample count.
struct RenderPipelineDescriptor {
    std::string vertex;
    std::string fragment;
    PixelFormat colorFormat = PixelFormat::bgra8Unorm;
    Blending blending = Blending::off;
    std::optional<PixelFormat> depthFormat;
    int sampleCount = 1;
};

class CommandQueue {
public:
    explicit CommandQueue(std::shared_ptr<Context> context) : context_(std::move(context)) {}
    std::shared_ptr<CommandBuffer> makeCommandBuffer();

private:
    std::shared_ptr<Context> context_;
};

// The machine's GPU: Mesa's software renderer behind EGL without a window system, its work on one
// thread of its own. The renderer is loaded with the first device and let go wholly once the last
// device and every object made from it are gone.
class Device {
public:
    // The platform's device while anything holds it, else a new one; none without a GPU (or with the
    // tests' no-device switch).
    static std::shared_ptr<Device> systemDefault();
    explicit Device(std::shared_ptr<Context> context);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // The devices of the process not yet let go.
    static int liveCount();

    std::shared_ptr<CommandQueue> makeCommandQueue();
    std::expected<std::shared_ptr<Library>, GpuError> makeLibrary(std::string source);
    std::expected<std::shared_ptr<RenderPipeline>, GpuError>
    makeRenderPipeline(const Library& library, const std::string& vertex, const std::string& fragment,
                       PixelFormat format, Blending blending = Blending::off);
    std::expected<std::shared_ptr<RenderPipeline>, GpuError>
    makeRenderPipeline(const Library& library, const RenderPipelineDescriptor& descriptor);
    std::shared_ptr<DepthStencilState> makeDepthStencilState(CompareFunction compare, bool depthWriteEnabled);
    std::expected<std::shared_ptr<ComputePipeline>, GpuError> makeComputePipeline(const Library& library,
                                                                                  const std::string& kernel);
    // None for a size below 1 pixel.
    std::shared_ptr<Texture> makeTexture(int width, int height, PixelFormat format);
    // A render target of 1, 2, 4 or 8 samples a pixel (a depth format for a depth attachment).
    std::shared_ptr<Texture> makeTexture(int width, int height, PixelFormat format, int sampleCount);
    // Zeroed; none for a length of 0.
    std::shared_ptr<Buffer> makeBuffer(std::size_t length);
    // A copy of the bytes; none for a length of 0.
    std::shared_ptr<Buffer> makeBuffer(const void* bytes, std::size_t length);

    const std::shared_ptr<Context>& context() const { return context_; }

private:
    std::shared_ptr<Context> context_;
};

} // namespace marlet::platform::gpu
