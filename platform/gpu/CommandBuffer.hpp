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

// A rectangle of target pixels from the top-left corner: where a draw may touch (the rest of the
// target keeps what the pass cleared or loaded there), or where a pass works.
struct ScissorRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScissorRect&) const = default;
};

// What a pass draws into beyond one cleared texture: a multisampled colour target resolved into
// another at the end, its earlier contents kept instead of cleared, a depth attachment, and the area
// it works in: where one is given, the pass clears, draws and resolves within it alone, and every
// attachment and the resolve target keep what they held outside it.
enum class LoadAction { clear, load };
struct RenderPassDescriptor {
    std::shared_ptr<Texture> color;
    std::shared_ptr<Texture> resolve;
    LoadAction load = LoadAction::clear;
    std::array<float, 4> clearColor{};
    std::shared_ptr<Texture> depth;
    float clearDepth = 1;
    std::optional<ScissorRect> area = std::nullopt;
};

// A draw's rectangle in target pixels, from the top-left corner.
struct Viewport {
    double originX = 0;
    double originY = 0;
    double width = 0;
    double height = 0;
    double znear = 0;
    double zfar = 1;
};

enum class CullMode { none };

// Draws into one texture: cleared first, then each draw with the pipeline and bindings set before it.
class RenderPass {
public:
    void setPipeline(std::shared_ptr<RenderPipeline> pipeline);
    // Draws without one neither test nor write depth.
    void setDepthStencilState(std::shared_ptr<DepthStencilState> state);
    // Both faces of every triangle are drawn, the only mode there is.
    void setCullMode(CullMode) {}
    // The whole target without one.
    void setViewport(const Viewport& viewport);
    // The whole target without one; cut to the target.
    void setScissorRect(const ScissorRect& rect);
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
        std::shared_ptr<DepthStencilState> depth;
        std::optional<Viewport> viewport;
        std::optional<ScissorRect> scissor;
    };
    struct Draw {
        Bindings bindings;
        int vertexCount;
    };
    std::shared_ptr<Texture> target_;
    std::array<float, 4> clear_{};
    std::shared_ptr<Texture> resolve_;
    LoadAction load_ = LoadAction::clear;
    std::shared_ptr<Texture> depth_;
    float clearDepth_ = 1;
    std::optional<ScissorRect> area_;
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

enum class CommandBufferStatus { completed, error };

// Work for the GPU, run in order once committed. Completion and presentation are reported from the
// GPU's thread; presented handlers run on the main queue.
class CommandBuffer {
public:
    explicit CommandBuffer(std::shared_ptr<Context> context) : context_(std::move(context)) {}

    RenderPass& renderPass(std::shared_ptr<Texture> target, std::array<float, 4> clear);
    RenderPass& renderPass(const RenderPassDescriptor& descriptor);
    ComputePass& computePass();
    // Makes a texture's pixels visible to reads from the host (all storage here is coherent).
    void synchronize(std::shared_ptr<Texture> texture);
    void present(std::shared_ptr<Drawable> drawable);
    void commit();
    void waitUntilCompleted();
    // The first fault of the work, once completed.
    std::optional<GpuError> error() const;
    // Runs on the GPU's thread once the work is done, with how it ended; added before the commit.
    void addCompletedHandler(std::function<void(CommandBufferStatus)> handler);

private:
    void run();
    std::optional<GpuError> runRenderPass(const RenderPass& pass);

    std::shared_ptr<Context> context_;
    enum class Step { render, compute };
    std::vector<std::pair<Step, std::size_t>> steps_;
    std::vector<std::unique_ptr<RenderPass>> renderPasses_;
    std::vector<std::unique_ptr<ComputePass>> computePasses_;
    std::vector<std::shared_ptr<Drawable>> presents_;
    std::vector<std::function<void(CommandBufferStatus)>> completedHandlers_;
    std::shared_ptr<struct CommandBufferCompletion> completion_;
    bool committed_ = false;
};

} // namespace marlet::platform::gpu
