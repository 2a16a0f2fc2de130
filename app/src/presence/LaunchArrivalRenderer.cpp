#include "presence/LaunchArrivalRenderer.hpp"

#include "presence/MagicShader.hpp"

namespace marlet {

using platform::gpu::PixelFormat;

std::expected<std::unique_ptr<LaunchArrivalRenderer>, LaunchArrivalRenderer::Failure>
LaunchArrivalRenderer::make() {
    auto device = platform::gpu::Device::systemDefault();
    auto queue = device ? device->makeCommandQueue() : nullptr;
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
    return std::unique_ptr<LaunchArrivalRenderer>(
        new LaunchArrivalRenderer(std::move(device), std::move(queue), std::move(*pipeline)));
}

bool LaunchArrivalRenderer::encode(const LaunchArrivalScene& scene,
                                   const std::shared_ptr<platform::gpu::Texture>& target,
                                   platform::gpu::CommandBuffer& commands) {
    return encode(scene.buildMesh(), scene.size(), scene.time(), target, commands);
}

bool LaunchArrivalRenderer::encode(const std::vector<MagicVertex>& vertices, LaunchArrivalFlight::Vector size,
                                   float time, const std::shared_ptr<platform::gpu::Texture>& target,
                                   platform::gpu::CommandBuffer& commands) {
    lastVertexCount_ = vertices.size();
    if (!target) {
        return false;
    }
    auto& pass = commands.renderPass(target, {0, 0, 0, 0});
    if (vertices.empty()) {
        return true;
    }
    MagicUniforms uniforms{.projection = MagicProjection::matrix({size.x, size.y}),
                           .viewport = {size.x, size.y, time, 0},
                           .magic = {}};
    auto buffer = device_->makeBuffer(vertices.data(), vertices.size() * sizeof(MagicVertex));
    if (!buffer) {
        return false;
    }
    pass.setPipeline(pipeline_);
    pass.setVertexBuffer(std::move(buffer), 0);
    pass.setVertexBytes(&uniforms, sizeof uniforms, 1);
    pass.setFragmentBytes(&uniforms, sizeof uniforms, 0);
    pass.drawTriangles(static_cast<int>(vertices.size()));
    return true;
}

std::expected<platform::ui::Bitmap, LaunchArrivalRenderer::Failure>
LaunchArrivalRenderer::snapshot(const LaunchArrivalScene& scene, int width, int height) {
    return magicSnapshot(
        *device_, *queue_, width, height,
        [&](const std::shared_ptr<platform::gpu::Texture>& target, platform::gpu::CommandBuffer& commands) {
            return encode(scene, target, commands);
        });
}

} // namespace marlet
