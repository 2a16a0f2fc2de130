#pragma once

#include "platform/gpu/Gpu.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marlet::platform::gpu {

class Drawable;

// What a sampling shader reads beyond a texture's edge: the edge's own pixels, or nothing.
enum class AddressMode { clampToEdge, clampToZero };

// Draws into one texture: cleared first, then each draw with the pipeline and bindings set before it.
class RenderPass {
public:
    void setPipeline(std::shared_ptr<RenderPipeline> pipeline);
    void setVertexBytes(const void* bytes, std::size_t length, int index);
    void setVertexBuffer(std::shared_ptr<Buffer> buffer, int index);
    void setFragmentBytes(const void* bytes, std::size_t length, int index);
    void setFragmentBuffer(std::shared_ptr<Buffer> buffer, int index);
    // Read with linear filtering.
    void setFragmentTexture(std::shared_ptr<Texture> texture, int index,
                            AddressMode address = AddressMode::clampToEdge);
    void drawTriangles(int vertexCount);

private:
    friend class CommandBuffer;
    struct Bindings {
        std::shared_ptr<RenderPipeline> pipeline;
        std::vector<std::pair<int, std::vector<std::uint8_t>>> bytes;
        std::vector<std::pair<int, std::shared_ptr<Buffer>>> buffers;
        struct Sampled {
            int index;
            std::shared_ptr<Texture> texture;
            AddressMode address;
        };
        std::vector<Sampled> textures;
    };
    struct Draw {
        Bindings bindings;
        int vertexCount;
    };
    std::shared_ptr<Texture> target_;
    std::array<float, 4> clear_{};
    Bindings current_;
    std::vector<Draw> draws_;
};

class ComputePass {
public:
    void setPipeline(std::shared_ptr<ComputePipeline> pipeline);
    void setBuffer(std::shared_ptr<Buffer> buffer, int index);
    void setBytes(const void* bytes, std::size_t length, int index);
    // `threads` in groups of `perGroup`; the kernel's own group size is what runs.
    void dispatch(int threads, int perGroup);

private:
    friend class CommandBuffer;
    std::shared_ptr<ComputePipeline> pipeline_;
    std::vector<std::pair<int, std::shared_ptr<Buffer>>> buffers_;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> bytes_;
    int groups_ = 0;
};

// Work for the GPU, run in order once committed. Completion and presentation are reported from the
// GPU's thread; presented handlers run on the main queue.
class CommandBuffer {
public:
    explicit CommandBuffer(std::shared_ptr<Context> context) : context_(std::move(context)) {}

    RenderPass& renderPass(std::shared_ptr<Texture> target, std::array<float, 4> clear);
    ComputePass& computePass();
    // Makes a texture's pixels visible to reads from the host (all storage here is coherent).
    void synchronize(std::shared_ptr<Texture> texture);
    void present(std::shared_ptr<Drawable> drawable);
    void commit();
    void waitUntilCompleted();
    // The first fault of the work, once completed.
    std::optional<GpuError> error() const;

private:
    void run();

    std::shared_ptr<Context> context_;
    enum class Step { render, compute };
    std::vector<std::pair<Step, std::size_t>> steps_;
    std::vector<std::unique_ptr<RenderPass>> renderPasses_;
    std::vector<std::unique_ptr<ComputePass>> computePasses_;
    std::vector<std::shared_ptr<Drawable>> presents_;
    std::shared_ptr<struct CommandBufferCompletion> completion_;
    bool committed_ = false;
};

} // namespace marlet::platform::gpu
