/*
 * Turns a scene's mesh into one cleared and blended render pass. make() collects the device,
 * queue, shader library and pipeline and returns the first failure, so an existing renderer has
 * all its parts. encode only records into the caller's command buffer and leaves the commit to the
 * caller; snapshot uses the same path with its own texture, then commits, waits and reads the
 * pixels back.
 */
#include "presence/LaunchArrivalRenderer.hpp"

#include "presence/MagicShader.hpp"

namespace marlet {

using platform::gpu::PixelFormat;

std::expected<std::unique_ptr<LaunchArrivalRenderer>, LaunchArrivalRenderer::Failure>
LaunchArrivalRenderer::make() {
    auto device = platform::gpu::Device::systemDefault();
    auto queue = device ? device->makeCommandQueue() : nullptr;
    // A missing device also leaves the queue null, so this one test covers both.
    if (!queue) {
        return std::unexpected(MagicRenderError::unavailable);
    }
    auto library = device->makeLibrary(MagicShader::source());
    if (!library) {
        return std::unexpected(library.error());
    }
    auto pipeline =
        device->makeRenderPipeline(**library, "magicVertex", "magicFragment", PixelFormat::bgra8Unorm,
                                   platform::gpu::Blending::straightAlpha);
    if (!pipeline) {
        return std::unexpected(pipeline.error());
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<LaunchArrivalRenderer>(
        new LaunchArrivalRenderer(std::move(device), std::move(queue), std::move(*pipeline)));
}

// The eye sits at distance d in front of the middle of the plane z = 0. For x = size.x on that
// plane, clip x is 2d - d = d and w is d, so it lands on 1; x = 0 lands on -1 in the same way.
std::array<float, 16> LaunchArrivalRenderer::projection(LaunchArrivalFlight::Vector size) {
    constexpr float d = MagicProjection::cameraDistance;
    // Near 10, far 12000, depth 0 ... 1.
    constexpr float depthScale = -12000.0f / 11990.0f;
    // A point 10 in front of the eye gets depth 0. One 12000 away gets 12000 before the division
    // by its w of 12000, which is 1.
    constexpr float depthOffset = -10.0f * 12000.0f / 11990.0f;
    const float sx = 2 * d / size.x;
    const float sy = 2 * d / size.y;
    // P × T, T moving the eye at (size / 2, D) to the origin.
    const float tx = -size.x / 2, ty = -size.y / 2, tz = -d;
    // clang-format off
    return {sx,      0,       0,                             0,
            0,       sy,      0,                             0,
            0,       0,       depthScale,                    -1,
            sx * tx, sy * ty, depthScale * tz + depthOffset, -tz};
    // clang-format on
}

bool LaunchArrivalRenderer::encode(const LaunchArrivalScene& scene,
                                   const std::shared_ptr<platform::gpu::Texture>& target,
                                   platform::gpu::CommandBuffer& commands) {
    return encode(scene.buildMesh(), scene.size(), scene.time(), target, commands);
}

bool LaunchArrivalRenderer::encode(const std::vector<MagicVertex>& vertices, LaunchArrivalFlight::Vector size,
                                   float time, const std::shared_ptr<platform::gpu::Texture>& target,
                                   platform::gpu::CommandBuffer& commands) {
    // Stored before anything can fail, so the count is that of the mesh last asked for, even when
    // the result is false.
    lastVertexCount_ = vertices.size();
    if (!target) {
        return false;
    }
    // Opened before the test for an empty mesh, so that an empty frame still clears what the
    // target held.
    auto& pass = commands.renderPass(target, {0, 0, 0, 0});
    if (vertices.empty()) {
        return true;
    }
    MagicUniforms uniforms{
        .projection = projection(size), .viewport = {size.x, size.y, time, 0}, .magic = {}};
    auto buffer = device_->makeBuffer(vertices.data(), vertices.size() * sizeof(MagicVertex));
    if (!buffer) {
        return false;
    }
    pass.setPipeline(pipeline_);
    pass.setVertexBuffer(std::move(buffer), 0);
    // The vertex stage has the mesh at index 0 and the uniforms at 1; the fragment stage counts
    // separately and has the same uniforms at 0. These indices must agree with the shader.
    pass.setVertexBytes(&uniforms, sizeof uniforms, 1);
    pass.setFragmentBytes(&uniforms, sizeof uniforms, 0);
    pass.drawTriangles(static_cast<int>(vertices.size()));
    return true;
}

std::expected<platform::ui::Bitmap, LaunchArrivalRenderer::Failure>
LaunchArrivalRenderer::snapshot(const LaunchArrivalScene& scene, int width, int height) {
    auto texture = device_->makeTexture(width, height, PixelFormat::bgra8Unorm);
    auto commands = texture ? queue_->makeCommandBuffer() : nullptr;
    if (!commands) {
        return std::unexpected(MagicRenderError::allocation);
    }
    // The projection follows the scene's size and not the texture's, so a width and height of
    // other proportions stretch the picture.
    if (!encode(scene, texture, *commands)) {
        return std::unexpected(MagicRenderError::command);
    }
    commands->commit();
    // The pixels and the error are settled only once the GPU has finished, so both are read after
    // this wait.
    commands->waitUntilCompleted();
    if (auto fault = commands->error()) {
        return std::unexpected(*fault);
    }
    // Blending straight-alpha colours over a transparent target leaves colours already multiplied
    // by alpha, hence the premultiplied reading.
    auto image = platform::ui::Bitmap::fromPremultipliedBgra(width, height, texture->readBytes());
    if (!image) {
        return std::unexpected(MagicRenderError::allocation);
    }
    return std::move(*image);
}

} // namespace marlet
