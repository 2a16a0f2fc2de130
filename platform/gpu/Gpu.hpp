#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform::gpu {

class Context;

enum class PixelFormat { bgra8Unorm, rgba8Unorm, rgba16Float, depth32Float };

struct GpuError {
    std::string description;
    const std::string& localizedDescription() const { return description; }
};

// Pixels on the GPU. Row 0 is the top row, as render passes and read-backs see it.
class Texture {
public:
    Texture(std::shared_ptr<Context> context, unsigned name, int width, int height, PixelFormat format,
            int sampleCount = 1)
        : context_(std::move(context)), name_(name), width_(width), height_(height), format_(format),
          sampleCount_(sampleCount) {}
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    // Above 1 for a multisampled render target, which only a resolve reads.
    int sampleCount() const { return sampleCount_; }
    unsigned name() const { return name_; }
    // An 8-bit texture's bytes in its own component order, 4 per pixel, rows top first; waits for
    // the work committed before.
    std::vector<std::uint8_t> readBytes() const;

private:
    friend class DrawableLayer;
    // Into bytes kept from an earlier read, which keep their storage when the size is the same.
    void readBytesOnGpuThread(std::vector<std::uint8_t>& bytes) const;
    // `count` rows from row `top` on, rows top first, into `rows` (4 bytes a pixel); a half-float
    // texture's as clear.
    void readRowsOnGpuThread(int top, int count, std::uint8_t* rows) const;

    std::shared_ptr<Context> context_;
    unsigned name_;
    int width_;
    int height_;
    PixelFormat format_;
    int sampleCount_;
};

// Bytes for shaders to read and write; private storage is never read back.
class Buffer {
public:
    Buffer(std::shared_ptr<Context> context, unsigned name, std::size_t length)
        : context_(std::move(context)), name_(name), length_(length) {}
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::size_t length() const { return length_; }
    unsigned name() const { return name_; }

private:
    std::shared_ptr<Context> context_;
    unsigned name_;
    std::size_t length_;
};

// Shader source with named entry functions. The source is GLSL without a version line; each stage
// is compiled with MARLET_VERTEX, MARLET_FRAGMENT or MARLET_COMPUTE defined, so stage-only code
// sits under those. Entry signatures: vertex `vec4 name(int vertexIndex)` (clip position);
// fragment `vec4 name(vec2 pixel)` (the pixel's centre from the target's top-left corner, y down);
// compute `void name(uint thread)`, the source declaring its group size. Uniform bytes at index i
// are the std140 block at binding i, buffers the storage block at binding i, textures sampler i. A
// buffer is the uniform block at its binding as well where no bytes are set there, so a shader may
// read it as constant data, which the software renderer reads far quicker when every pixel reads
// the same entries;
// `marletSample(sampler2D, vec2 uv)` samples with uv (0, 0) at the texture's top-left corner, and
// fragment stages see the target's size in pixels as `vec2 marletTargetSize` and the draw's viewport
// as `vec4 marletViewport` (origin from the top-left corner and size, in pixels). The two stages of a
// render pipeline share the binding slots, so a vertex buffer at index i is the storage block at
// binding i too, and a pass gives both stages the same bytes at one index.
class Library {
public:
    explicit Library(std::string source) : source_(std::move(source)) {}
    const std::string& source() const { return source_; }
    bool hasFunction(const std::string& name) const;

private:
    std::string source_;
};

// How a draw's colour meets the target's: replaced, added over as premultiplied colour, or added over
// as straight colour weighted by its alpha (the alpha itself always as premultiplied).
enum class Blending { off, premultiplied, straightAlpha };

class RenderPipeline {
public:
    RenderPipeline(std::shared_ptr<Context> context, unsigned program, PixelFormat format, Blending blending,
                   std::optional<PixelFormat> depthFormat = std::nullopt, int sampleCount = 1)
        : context_(std::move(context)), program_(program), format_(format), blending_(blending),
          depthFormat_(depthFormat), sampleCount_(sampleCount) {}
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    unsigned program() const { return program_; }
    PixelFormat pixelFormat() const { return format_; }
    Blending blending() const { return blending_; }
    std::optional<PixelFormat> depthFormat() const { return depthFormat_; }
    int sampleCount() const { return sampleCount_; }

private:
    std::shared_ptr<Context> context_;
    unsigned program_;
    PixelFormat format_;
    Blending blending_;
    std::optional<PixelFormat> depthFormat_;
    int sampleCount_;
};

enum class CompareFunction { lessEqual, always };

// How a draw tests and writes the pass's depth attachment.
struct DepthStencilState {
    CompareFunction compare = CompareFunction::always;
    bool depthWriteEnabled = false;
};

class ComputePipeline {
public:
    ComputePipeline(std::shared_ptr<Context> context, unsigned program, int maxThreads)
        : context_(std::move(context)), program_(program), maxThreads_(maxThreads) {}
    ~ComputePipeline();
    ComputePipeline(const ComputePipeline&) = delete;
    ComputePipeline& operator=(const ComputePipeline&) = delete;

    unsigned program() const { return program_; }
    int maxTotalThreadsPerThreadgroup() const { return maxThreads_; }

private:
    std::shared_ptr<Context> context_;
    unsigned program_;
    int maxThreads_;
};

} // namespace marlet::platform::gpu
