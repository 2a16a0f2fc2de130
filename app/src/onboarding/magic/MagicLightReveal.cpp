/*
 * Draws a light field in a chain of GPU passes and lays it over a frame that is already in the
 * target. make compiles the shaders and builds the pipelines once, up front; encode then runs for
 * each frame. It computes the motes, draws the field from them, blurs it twice for the bloom,
 * composites the two and blends the result into the target. Each pass reads what an earlier one
 * wrote, so their order matters. The textures stay between frames and are remade when the size
 * changes.
 */
#include "onboarding/magic/MagicLightReveal.hpp"

#include "onboarding/magic/MagicLightWelcome.hpp"
#include "presence/DropUniforms.hpp"
#include "presence/SolarPresenceMotion.hpp"

#include <cmath>
#include <string_view>

namespace marlet {
namespace {

using platform::gpu::AddressMode;
using platform::gpu::Blending;
using platform::gpu::PixelFormat;

// The composited field sampled into the presence's rectangle, premultiplied, faded as a whole.
constexpr std::string_view overlayText = R"(
#ifdef MARLET_FRAGMENT
layout(std140, binding = 0) uniform MagicOverlayU { float opacity; } overlayU;
vec4 magicSolarOverlay(vec2 pixel) {
    vec2 uv = (pixel - marletViewport.xy) / marletViewport.zw;
    return marletSample(solarTexture0, uv) * overlayU.opacity;
}
#endif
)";

// The overlay uses names such as solarTexture0 that it does not declare, so it is joined to the
// presence's source and compiled with it as one library. The joined text is built on the first
// call and kept.
const std::string& revealSource() {
    static const std::string text = SolarPresenceMotion::shaderSource() + std::string(overlayText);
    return text;
}

} // namespace

std::expected<std::unique_ptr<MagicLightReveal>, MagicRenderFailure>
MagicLightReveal::make(std::shared_ptr<platform::gpu::Device> device) {
    auto library = device->makeLibrary(revealSource());
    if (!library) {
        return std::unexpected(library.error());
    }
    Pipelines pipelines;
    // Each row refers to a member of pipelines, so the loop below fills that struct directly. The
    // formats have to match the textures the passes draw into: rgba16Float for the field and the
    // blurs, bgra8Unorm for the composite and for the target handed to encode. Only the overlay
    // blends, since only it draws over a picture that must remain.
    const struct {
        std::shared_ptr<platform::gpu::RenderPipeline>& pipeline;
        const char* fragment;
        PixelFormat format;
        Blending blending;
    } passes[] = {{pipelines.field, "solarGraceFragment", PixelFormat::rgba16Float, Blending::off},
                  {pipelines.blur, "solarBlurFragment", PixelFormat::rgba16Float, Blending::off},
                  {pipelines.composite, "solarCompositeFragment", PixelFormat::bgra8Unorm, Blending::off},
                  {pipelines.overlay, "magicSolarOverlay", PixelFormat::bgra8Unorm, Blending::premultiplied}};
    for (const auto& pass : passes) {
        auto made =
            device->makeRenderPipeline(**library, "solarVertex", pass.fragment, pass.format, pass.blending);
        if (!made) {
            return std::unexpected(made.error());
        }
        pass.pipeline = std::move(*made);
    }
    auto kernel = device->makeComputePipeline(**library, "solarGraceParticles");
    if (!kernel) {
        return std::unexpected(kernel.error());
    }
    pipelines.motes = std::move(*kernel);
    // One buffer serves all frames: the compute pass writes the motes and the field pass reads
    // them.
    auto motes = device->makeBuffer(SolarPresenceMotion::moteCount * SolarPresenceMotion::moteBytes);
    if (!motes) {
        return std::unexpected(MagicRenderError::allocation);
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<MagicLightReveal>(
        new MagicLightReveal(std::move(device), std::move(pipelines), std::move(motes)));
}

bool MagicLightReveal::makeTextures(int width, int height) {
    // The usual case: the size is the same as in the last frame and the textures are used again.
    if (hdr_ && hdr_->width() == width && hdr_->height() == height) {
        return true;
    }
    hdr_ = device_->makeTexture(width, height, PixelFormat::rgba16Float);
    // Half the size each way, rounded down: a field of 301 by 200 gets a bloom of 150 by 100.
    bloomA_ = device_->makeTexture(width / 2, height / 2, PixelFormat::rgba16Float);
    bloomB_ = device_->makeTexture(width / 2, height / 2, PixelFormat::rgba16Float);
    resolved_ = device_->makeTexture(width, height, PixelFormat::bgra8Unorm);
    return hdr_ && bloomA_ && bloomB_ && resolved_;
}

bool MagicLightReveal::encode(const std::shared_ptr<platform::gpu::Texture>& target,
                              platform::gpu::CommandBuffer& commands, const MagicScene& scene) {
    // Having nothing to draw counts as success; false is kept for textures that could not be made.
    if (!scene.presenceIsTop()) {
        return true;
    }
    const float t = scene.revealTime();
    const bool reduced = scene.reducedMotion();
    const float level = MagicLightWelcome::level(reduced, t);
    if (t < 0 || level <= 0) {
        return true;
    }
    const auto rect = scene.presenceFrame();
    // Pixels per scene unit. Multiplied by the presence's scale it gives pixels per point: for a
    // screen 1000 points high drawn at 2000 pixels, 2000 / 900 times 0.9 is 2. The floor of 1
    // keeps the field from being drawn at less than the canvas's own size.
    const double ppu = target->height() / static_cast<double>(scene.size()[1]);
    const double s = std::max(ppu * scene.presenceScale(), 1.0);
    const auto canvas = SolarPresenceMotion::defaultScene;
    const int w = static_cast<int>(std::lround(canvas.width * s));
    const int h = static_cast<int>(std::lround(canvas.height * s));
    if (!makeTextures(w, h)) {
        return false;
    }
    SolarUniforms field;
    field.resW = static_cast<float>(w);
    field.resH = static_cast<float>(h);
    field.scale = static_cast<float>(s);
    field.time = t;
    // With motion the level drives the reveal and the overlay stays opaque. Under reduced motion
    // the field is fully revealed and still, and the level becomes the overlay's opacity instead,
    // so the light only fades in and out.
    field.reveal = reduced ? 1 : level;
    field.recognitionReveal = 1;
    field.motion = reduced ? 0 : 1;

    auto& particles = commands.computePass();
    particles.setPipeline(pipelines_.motes);
    // The slots differ between the stages: here the motes are at 0 and the uniforms at 1, in the
    // field pass the other way round.
    particles.setBuffer(motes_, 0);
    particles.setBytes(&field, sizeof field, 1);
    // The group size is capped by what the pipeline allows.
    particles.dispatch(
        SolarPresenceMotion::moteCount,
        std::min(SolarPresenceMotion::moteCount, pipelines_.motes->maxTotalThreadsPerThreadgroup()));

    auto& fieldPass = commands.renderPass(hdr_, {0, 0, 0, 0});
    fieldPass.setPipeline(pipelines_.field);
    fieldPass.setFragmentBytes(&field, sizeof field, 0);
    fieldPass.setFragmentBuffer(motes_, 1);
    fieldPass.drawTriangles(3);

    // The first blur goes from the full field to half size and applies the threshold; the second
    // stays at half size with a wider radius and no threshold. The result ends up in bloomB_,
    // which the composite reads.
    const struct {
        const std::shared_ptr<platform::gpu::Texture>& source;
        const std::shared_ptr<platform::gpu::Texture>& into;
        float radius;
        float threshold;
    } blurs[] = {{hdr_, bloomA_, 2.8f, 0.08f}, {bloomA_, bloomB_, 5.2f, 0}};
    for (const auto& blur : blurs) {
        // The first two numbers are the size of one source texel: a source of 400 by 200 gives
        // 0.0025 and 0.005.
        const float numbers[4] = {1.0f / static_cast<float>(blur.source->width()),
                                  1.0f / static_cast<float>(blur.source->height()), blur.radius,
                                  blur.threshold};
        auto& pass = commands.renderPass(blur.into, {0, 0, 0, 0});
        pass.setPipeline(pipelines_.blur);
        pass.setFragmentBytes(numbers, sizeof numbers, 0);
        // Samples beyond the edge read as zero, so the glow dies out there and the border pixels
        // are not smeared.
        pass.setFragmentTexture(blur.source, 0, AddressMode::clampToZero);
        pass.drawTriangles(3);
    }

    const float composite[4] = {0.96f, 1.08f, 0, 0};
    auto& compositePass = commands.renderPass(resolved_, {0, 0, 0, 0});
    compositePass.setPipeline(pipelines_.composite);
    compositePass.setFragmentBytes(composite, sizeof composite, 0);
    compositePass.setFragmentTexture(hdr_, 0, AddressMode::clampToZero);
    compositePass.setFragmentTexture(bloomB_, 1, AddressMode::clampToZero);
    compositePass.drawTriangles(3);

    // A whole std140 block, though the shader reads only the opacity.
    const float overlay[4] = {reduced ? level : 1.0f, 0, 0, 0};
    // Loads the target and does not clear it, because the scene's frame is already there.
    auto& overlayPass = commands.renderPass({.color = target,
                                             .resolve = nullptr,
                                             .load = platform::gpu::LoadAction::load,
                                             .clearColor = {0, 0, 0, 0},
                                             .depth = nullptr,
                                             .clearDepth = 1});
    overlayPass.setPipeline(pipelines_.overlay);
    // The scene counts y upward and the viewport downward, hence the flip. In a scene 900 high at
    // 2 pixels per unit, a rectangle from y 700 to 900 starts at 0 and is 400 pixels high. The
    // shader divides by this viewport, so the whole texture fills the rectangle whatever its own
    // size.
    overlayPass.setViewport({.originX = rect.minX() * ppu,
                             .originY = (scene.size()[1] - rect.maxY()) * ppu,
                             .width = rect.size.width * ppu,
                             .height = rect.size.height * ppu,
                             .znear = 0,
                             .zfar = 1});
    overlayPass.setFragmentBytes(overlay, sizeof overlay, 0);
    overlayPass.setFragmentTexture(resolved_, 0, AddressMode::clampToZero);
    overlayPass.drawTriangles(3);
    return true;
}

std::optional<std::array<int, 2>> MagicLightReveal::fieldSize() const {
    return hdr_ ? std::optional<std::array<int, 2>>{{hdr_->width(), hdr_->height()}} : std::nullopt;
}

std::optional<std::array<int, 2>> MagicLightReveal::bloomSize() const {
    return bloomA_ ? std::optional<std::array<int, 2>>{{bloomA_->width(), bloomA_->height()}} : std::nullopt;
}

} // namespace marlet
