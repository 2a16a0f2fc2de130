/*
 * Encodes the scene's present state as GPU work, through one path for both the live drawable and
 * an offscreen bitmap. The lasting GPU objects are built once, and a failure at any step yields an
 * error instead of a renderer. Each frame then takes uniforms and both meshes from the shared
 * scene, bounds the pixels they can reach, draws them multisampled and passes the resolved target
 * on to the light reveal. Nothing here steps the scene, so its time must be advanced before a
 * frame is asked for.
 */
#include "onboarding/magic/MagicRenderer.hpp"

#include "presence/MagicProjection.hpp"
#include "presence/MagicShader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marlet {

using platform::gpu::CompareFunction;
using platform::gpu::PixelFormat;

std::expected<std::unique_ptr<MagicRenderer>, MagicRenderFailure>
MagicRenderer::make(std::shared_ptr<MagicScene> scene) {
    std::unique_ptr<MagicRenderer> renderer(new MagicRenderer());
    renderer->device_ = platform::gpu::Device::systemDefault();
    // Without a device the queue is null too, so the one test below covers both.
    renderer->queue_ = renderer->device_ ? renderer->device_->makeCommandQueue() : nullptr;
    if (!renderer->queue_) {
        return std::unexpected(MagicRenderError::unavailable);
    }
    renderer->scene_ = std::move(scene);
    auto light = MagicLightReveal::make(renderer->device_);
    if (!light) {
        return std::unexpected(light.error());
    }
    renderer->light_ = std::move(*light);
    auto library = renderer->device_->makeLibrary(MagicShader::source());
    if (!library) {
        return std::unexpected(library.error());
    }
    // The formats and sample count must match the textures makeTargets creates, as a pipeline can
    // only draw into attachments of the kind it was built for.
    auto pipeline =
        renderer->device_->makeRenderPipeline(**library, {.vertex = "magicVertex",
                                                          .fragment = "magicFragment",
                                                          .colorFormat = PixelFormat::bgra8Unorm,
                                                          .blending = platform::gpu::Blending::straightAlpha,
                                                          .depthFormat = PixelFormat::depth32Float,
                                                          .sampleCount = sampleCount});
    if (!pipeline) {
        return std::unexpected(pipeline.error());
    }
    renderer->pipeline_ = std::move(*pipeline);
    renderer->solidDepth_ = renderer->device_->makeDepthStencilState(CompareFunction::lessEqual, true);
    // With depth writing off, overlapping effect triangles do not hide one another, yet the wand
    // still hides those behind it.
    renderer->glowDepth_ = renderer->device_->makeDepthStencilState(CompareFunction::lessEqual, false);
    if (!renderer->solidDepth_ || !renderer->glowDepth_) {
        return std::unexpected(MagicRenderError::unavailable);
    }
    return renderer;
}

// Keeps the textures while the target's size stays the same, since the resolve needs source and
// target of equal size.
bool MagicRenderer::makeTargets(int width, int height) {
    if (multisampleColor_ && multisampleColor_->width() == width && multisampleColor_->height() == height) {
        return true;
    }
    multisampleColor_ = device_->makeTexture(width, height, PixelFormat::bgra8Unorm, sampleCount);
    multisampleDepth_ = device_->makeTexture(width, height, PixelFormat::depth32Float, sampleCount);
    return multisampleColor_ && multisampleDepth_;
}

MagicUniforms MagicRenderer::uniforms() const {
    const auto size = scene_->size();
    return {.projection = MagicProjection::matrix(size),
            .viewport = {size[0], size[1], scene_->reducedMotion() ? 0 : scene_->time(), 0},
            .magic = {scene_->elapsed(), scene_->arrival(), scene_->charge(), scene_->introProgress()}};
}

bool MagicRenderer::drawMesh(platform::gpu::RenderPass& pass, const std::vector<MagicVertex>& mesh,
                             const std::shared_ptr<platform::gpu::DepthStencilState>& depth) {
    // Nothing to draw counts as success; false would make encode give up the whole frame.
    if (mesh.empty()) {
        return true;
    }
    auto buffer = device_->makeBuffer(mesh.data(), mesh.size() * sizeof(MagicVertex));
    if (!buffer) {
        return false;
    }
    pass.setDepthStencilState(depth);
    pass.setVertexBuffer(std::move(buffer), 0);
    pass.drawTriangles(static_cast<int>(mesh.size()));
    lastVertexCount_ += mesh.size();
    return true;
}

platform::gpu::ScissorRect
MagicRenderer::coveredArea(const std::array<float, 16>& projection,
                           const std::vector<const std::vector<MagicVertex>*>& meshes, int width,
                           int height) {
    constexpr double slack = 1;
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (const auto* mesh : meshes) {
        for (const MagicVertex& vertex : *mesh) {
            std::array<double, 4> clip{};
            for (std::size_t row = 0; row < 4; ++row) {
                for (std::size_t column = 0; column < 4; ++column) {
                    // The matrix is stored column by column, so row r of column c sits at c * 4 +
                    // r.
                    clip[row] += static_cast<double>(projection[column * 4 + row]) * vertex.position[column];
                }
            }
            // Dividing by a w of zero or less gives infinite or mirrored positions, which cannot
            // bound anything.
            if (clip[3] <= 0) {
                return {0, 0, width, height};
            }
            // Device coordinates run from -1 to 1 with y up, pixels from the top left, hence the
            // flipped y. On a 200 × 100 target, (0, 0.5) lands at (100, 25).
            const double x = (clip[0] / clip[3] + 1) / 2 * width;
            const double y = (1 - clip[1] / clip[3]) / 2 * height;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // With no vertex the bounds keep their infinite starting values, so right is still below left.
    if (right < left) {
        return {0, 0, 0, 0};
    }
    const auto cut = [](double value, int size) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(size)));
    };
    // A left of 10.4 and a right of 20.2 give floor(9.4) = 9 and ceil(21.2) = 22, so x is 9 and
    // the width 13. Clamping both edges before subtracting keeps the rectangle inside the target.
    const int x = cut(std::floor(left - slack), width);
    const int y = cut(std::floor(top - slack), height);
    return {x, y, cut(std::ceil(right + slack), width) - x, cut(std::ceil(bottom + slack), height) - y};
}

bool MagicRenderer::encode(const std::shared_ptr<platform::gpu::Texture>& target,
                           platform::gpu::CommandBuffer& commands) {
    if (!target || !makeTargets(target->width(), target->height())) {
        return false;
    }
    // The same uniforms and meshes serve the area and the drawing, so no vertex can fall outside
    // the box computed for it.
    const MagicUniforms u = uniforms();
    const std::vector<MagicVertex> wand = scene_->wandMesh();
    const std::vector<MagicVertex> effects = scene_->effectsMesh();
    (void)commands.renderPass(target, {0, 0, 0, 0});
    // This pass touches only its area; without the full clear before it, the rest of the target
    // would keep its old contents.
    auto& pass = commands.renderPass(
        {.color = multisampleColor_,
         .resolve = target,
         .load = platform::gpu::LoadAction::clear,
         .clearColor = {0, 0, 0, 0},
         .depth = multisampleDepth_,
         .clearDepth = 1,
         .area = coveredArea(u.projection, {&wand, &effects}, target->width(), target->height())});
    pass.setPipeline(pipeline_);
    pass.setCullMode(platform::gpu::CullMode::none);
    pass.setVertexBytes(&u, sizeof u, 1);
    pass.setFragmentBytes(&u, sizeof u, 0);
    lastVertexCount_ = 0;
    // The wand goes first so that its depth is in place when the effects are tested against it.
    if (!drawMesh(pass, wand, solidDepth_) || !drawMesh(pass, effects, glowDepth_)) {
        return false;
    }
    // Must follow the mesh pass, whose resolve would otherwise overwrite the light.
    return light_->encode(target, commands, *scene_);
}

std::expected<platform::ui::Bitmap, MagicRenderFailure> MagicRenderer::snapshot(int width, int height) {
    // A snapshot of another size replaces the multisampled textures kept for the drawable, and the
    // next live frame makes them again.
    return magicSnapshot(*device_, *queue_, width, height,
                         [&](const std::shared_ptr<platform::gpu::Texture>& target,
                             platform::gpu::CommandBuffer& commands) { return encode(target, commands); });
}

} // namespace marlet
