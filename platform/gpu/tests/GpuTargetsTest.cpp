/*
 * Checks what render passes leave in their targets: depth, multisample resolve, load and clear,
 * viewport, scissor, pass area, the sharing of binding slots, and how command buffers report their
 * end. Each test records passes into a command buffer, commits it, waits, and then compares pixels
 * read back or, in the last test, statuses and frame counts. Expected pixels are bytes in the
 * order blue, green, red, alpha, with row 0 at the top, whereas shader and clear colours are red
 * first.
 */
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/gpu/DrawableLayer.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <array>
#include <atomic>
#include <gtest/gtest.h>

namespace marlet::platform::gpu {
namespace {

// Quads from a buffer of clip positions with depth; the colour as bytes or as a uniform block; a
// fragment that paints where in its viewport it is.
constexpr const char* targetsSource = R"(
#ifdef MARLET_VERTEX
layout(std430, binding = 0) readonly buffer Corners { vec4 corners[]; };
vec4 quadVertex(int vertexIndex) { return corners[vertexIndex]; }
vec4 wholeVertex(int vertexIndex) {
    vec2 p = vertexIndex == 0 ? vec2(-1.0, -1.0) : (vertexIndex == 1 ? vec2(3.0, -1.0) : vec2(-1.0, 3.0));
    return vec4(p, 0.5, 1.0);
}
#endif
#ifdef MARLET_FRAGMENT
layout(std140, binding = 1) uniform Paint { vec4 colour; } paintU;
layout(std140, binding = 2) uniform Constant { vec4 colour; } constantU;
vec4 paintFragment(vec2 pixel) { return paintU.colour; }
vec4 constantFragment(vec2 pixel) { return constantU.colour; }
vec4 placeFragment(vec2 pixel) {
    vec2 uv = (pixel - marletViewport.xy) / marletViewport.zw;
    return vec4(uv, 0.0, 1.0);
}
#endif
)";

// Gives each test a device, the library built from the source above and a command queue. The fatal
// assertions in `SetUp` end it before a missing device or library is used.
class GpuTargetsTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        device = Device::systemDefault();
        ASSERT_TRUE(device);
        auto made = device->makeLibrary(targetsSource);
        ASSERT_TRUE(made);
        library = *made;
        queue = device->makeCommandQueue();
    }
    // Two triangles, so six corners to draw, that span the target's full height from `x0` to `x1`
    // in clip space. With w at 1 nothing is divided away, and a smaller z is nearer under
    // `lessEqual`.
    std::shared_ptr<Buffer> quad(float x0, float x1, float z) {
        const float c[] = {x0, -1, z, 1, x1, -1, z, 1, x1, 1, z, 1, x0, -1, z, 1, x1, 1, z, 1, x0, 1, z, 1};
        return device->makeBuffer(c, sizeof c);
    }
    // The pixel at column `x` and row `y` of tightly packed rows: in a target 8 wide, (1, 4)
    // starts at byte (4 * 8 + 1) * 4 = 132. `width` has to be the texture's own, or the rows are
    // misread.
    static std::array<std::uint8_t, 4> at(const std::vector<std::uint8_t>& bytes, int width, int x, int y) {
        const auto i = static_cast<std::size_t>((y * width + x) * 4);
        return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }

    std::shared_ptr<Device> device;
    std::shared_ptr<Library> library;
    std::shared_ptr<CommandQueue> queue;
};

// Three overlapping draws in one pass, whose order matters: red on the left half at 0.2 writes
// depth, green everywhere at 0.1 tests but writes none, blue everywhere at 0.3 comes last. Whether
// blue shows therefore depends only on what depth the earlier draws left behind.
TEST_F(GpuTargetsTest, DepthTestsLessOrEqualAndOnlyWritingDrawsHideLaterOnesInAResolvedMultisampledTarget) {
    auto pipeline = device->makeRenderPipeline(*library, {.vertex = "quadVertex",
                                                          .fragment = "paintFragment",
                                                          .colorFormat = PixelFormat::bgra8Unorm,
                                                          .blending = Blending::off,
                                                          .depthFormat = PixelFormat::depth32Float,
                                                          .sampleCount = 4});
    ASSERT_TRUE(pipeline) << pipeline.error().description;
    // Colour and depth share the pipeline's sample count of 4; the third texture has one sample
    // and is the one read back, since multisampled ones are read by a resolve alone.
    auto colour = device->makeTexture(8, 8, PixelFormat::bgra8Unorm, 4);
    auto depth = device->makeTexture(8, 8, PixelFormat::depth32Float, 4);
    auto resolved = device->makeTexture(8, 8, PixelFormat::bgra8Unorm);
    ASSERT_TRUE(colour && depth && resolved);
    EXPECT_EQ(colour->sampleCount(), 4);
    auto writes = device->makeDepthStencilState(CompareFunction::lessEqual, true);
    auto noWrites = device->makeDepthStencilState(CompareFunction::lessEqual, false);
    auto commands = queue->makeCommandBuffer();
    auto& pass = commands->renderPass({.color = colour,
                                       .resolve = resolved,
                                       .load = LoadAction::clear,
                                       .clearColor = {0, 0, 0, 0},
                                       .depth = depth});
    pass.setPipeline(*pipeline);
    const struct {
        std::shared_ptr<Buffer> corners;
        std::shared_ptr<DepthStencilState> state;
        std::array<float, 4> paint;
    } draws[] = {{quad(-1, 0, 0.2f), writes, {1, 0, 0, 1}},
                 {quad(-1, 1, 0.1f), noWrites, {0, 1, 0, 1}},
                 {quad(-1, 1, 0.3f), writes, {0, 0, 1, 1}}};
    for (const auto& draw : draws) {
        pass.setDepthStencilState(draw.state);
        // Slot 0 is the `Corners` block and slot 1 the `Paint` block of the shader source; these
        // numbers have to change together with its bindings.
        pass.setVertexBuffer(draw.corners, 0);
        pass.setFragmentBytes(draw.paint.data(), sizeof draw.paint, 1);
        pass.drawTriangles(6);
    }
    commands->commit();
    commands->waitUntilCompleted();
    ASSERT_FALSE(commands->error());
    // Both pixels checked lie well away from the middle of the target, where the red quad ends, so
    // that no edge coverage mixes into the colours.
    const auto bytes = resolved->readBytes();
    // Left: the red draw's depth keeps the far blue one out, so the green drawn over it stays.
    EXPECT_EQ(at(bytes, 8, 1, 4), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    // Right: the green draw wrote no depth, so the far blue one covers it.
    EXPECT_EQ(at(bytes, 8, 6, 4), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

// With one sample a pixel is either painted or not; only averaging 4 samples can give an alpha in
// between, as 2 covered samples of 4 give about half of 255.
TEST_F(GpuTargetsTest, MultisampledEdgesResolveToPartialCoverage) {
    auto pipeline = device->makeRenderPipeline(*library, {.vertex = "quadVertex",
                                                          .fragment = "paintFragment",
                                                          .colorFormat = PixelFormat::bgra8Unorm,
                                                          .blending = Blending::off,
                                                          .depthFormat = std::nullopt,
                                                          .sampleCount = 4});
    ASSERT_TRUE(pipeline);
    auto colour = device->makeTexture(8, 8, PixelFormat::bgra8Unorm, 4);
    auto resolved = device->makeTexture(8, 8, PixelFormat::bgra8Unorm);
    // A slanted triangle, whose edge crosses pixels.
    const float slant[] = {-1, -1, 0, 1, 0.9f, -1, 0, 1, -1, 0.7f, 0, 1};
    auto commands = queue->makeCommandBuffer();
    auto& pass = commands->renderPass({.color = colour,
                                       .resolve = resolved,
                                       .load = LoadAction::clear,
                                       .clearColor = {0, 0, 0, 0},
                                       .depth = nullptr,
                                       .clearDepth = 1});
    const float white[4] = {1, 1, 1, 1};
    pass.setPipeline(*pipeline);
    pass.setVertexBuffer(device->makeBuffer(slant, sizeof slant), 0);
    pass.setFragmentBytes(white, sizeof white, 1);
    pass.drawTriangles(3);
    commands->commit();
    commands->waitUntilCompleted();
    const auto bytes = resolved->readBytes();
    int partial = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const auto alpha = at(bytes, 8, x, y)[3];
            // The comparison adds 1 for a partly covered pixel and 0 for one that is empty or
            // full.
            partial += alpha > 0 && alpha < 255;
        }
    }
    // The slanted edge runs across nearly the whole target, so it has to cut more than three
    // pixels. The bottom-left pixel (0, 7) lies wholly inside the triangle and the top-right (7,
    // 0) wholly outside, which rules out a resolve that blurs everything or turns the rows over.
    EXPECT_GT(partial, 3);
    EXPECT_EQ(at(bytes, 8, 0, 7)[3], 255);
    EXPECT_EQ(at(bytes, 8, 7, 0)[3], 0);
}

// The first pass paints the whole target red, the second loads it and draws in a viewport of
// columns 2 to 5 and rows 1 to 2. Red outside shows both that nothing was cleared and that the
// draw stayed within the viewport.
TEST_F(GpuTargetsTest, ALoadingPassKeepsTheTargetAndDrawsOnlyInItsViewport) {
    auto paint =
        device->makeRenderPipeline(*library, "wholeVertex", "paintFragment", PixelFormat::bgra8Unorm);
    auto place =
        device->makeRenderPipeline(*library, "wholeVertex", "placeFragment", PixelFormat::bgra8Unorm);
    ASSERT_TRUE(paint && place);
    auto target = device->makeTexture(8, 4, PixelFormat::bgra8Unorm);
    auto commands = queue->makeCommandBuffer();
    auto& first = commands->renderPass(target, {0, 0, 0, 0});
    const float red[4] = {1, 0, 0, 1};
    first.setPipeline(*paint);
    first.setFragmentBytes(red, sizeof red, 1);
    // The three vertices of `wholeVertex` make one triangle reaching to 3 in clip space, large
    // enough to cover the whole viewport without a second triangle.
    first.drawTriangles(3);
    auto& second = commands->renderPass({.color = target,
                                         .resolve = nullptr,
                                         .load = LoadAction::load,
                                         .clearColor = {0, 0, 0, 0},
                                         .depth = nullptr,
                                         .clearDepth = 1});
    second.setPipeline(*place);
    second.setViewport({.originX = 2, .originY = 1, .width = 4, .height = 2, .znear = 0, .zfar = 1});
    second.drawTriangles(3);
    commands->commit();
    commands->waitUntilCompleted();
    const auto bytes = target->readBytes();
    EXPECT_EQ(at(bytes, 8, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 255, 255})) << "kept, not cleared";
    EXPECT_EQ(at(bytes, 8, 7, 3), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    // This pixel touches the viewport's left edge from outside, so a viewport off by one column
    // would show here.
    EXPECT_EQ(at(bytes, 8, 1, 1), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    // The viewport's top-left pixel sees itself at (1/8, 1/4) of it, its bottom-right at (7/8, 3/4).
    EXPECT_EQ(at(bytes, 8, 2, 1), (std::array<std::uint8_t, 4>{0, 64, 32, 255}));
    // The fractions become bytes by rounding: 7/8 of 255 is 223.1, so red is 223, and 3/4 of 255
    // is 191.25, so green is 191. In the pixel above, 1/8 and 1/4 give 32 and 64 likewise.
    EXPECT_EQ(at(bytes, 8, 5, 2), (std::array<std::uint8_t, 4>{0, 191, 223, 255}));
}

// Runs the same two passes for each rectangle and compares every pixel, so that both a scissor too
// wide and one too narrow are caught.
TEST_F(GpuTargetsTest, AScissoredDrawTouchesOnlyItsRectCutToTheTargetAndNoLaterPass) {
    auto paint =
        device->makeRenderPipeline(*library, "wholeVertex", "paintFragment", PixelFormat::bgra8Unorm);
    ASSERT_TRUE(paint);
    const float red[4] = {1, 0, 0, 1};
    // A pass painting the whole target and then one corner pixel, then one painting within `scissor`.
    const auto draw = [&](std::optional<ScissorRect> scissor) {
        auto target = device->makeTexture(8, 4, PixelFormat::bgra8Unorm);
        auto commands = queue->makeCommandBuffer();
        auto& first = commands->renderPass(target, {0, 0, 0, 0});
        first.setPipeline(*paint);
        first.setFragmentBytes(red, sizeof red, 1);
        first.drawTriangles(3);
        // Leaves a scissor of one pixel set at the end of the first pass. Were it to last, the
        // second pass would clear and paint just that corner and the rest would stay red.
        first.setScissorRect({7, 3, 1, 1});
        first.drawTriangles(3);
        // Clears to blue, unlike the red of the first pass, so that a pixel the second draw leaves
        // alone can be told from one the clear missed.
        auto& second = commands->renderPass(target, {0, 0, 1, 1});
        second.setPipeline(*paint);
        // Without a rectangle no scissor is set at all, which is the case that shows a pass
        // starting with none.
        if (scissor) {
            second.setScissorRect(*scissor);
        }
        second.setFragmentBytes(red, sizeof red, 1);
        second.drawTriangles(3);
        commands->commit();
        commands->waitUntilCompleted();
        return target->readBytes();
    };
    const std::array<std::uint8_t, 4> painted{0, 0, 255, 255};
    const std::array<std::uint8_t, 4> cleared{255, 0, 0, 255};
    const struct {
        std::optional<ScissorRect> rect;
        int left, top, right, bottom; // the painted pixels, right and bottom excluded
    } cases[] = {{ScissorRect{2, 1, 3, 2}, 2, 1, 5, 3},
                 {ScissorRect{6, -1, 10, 3}, 6, 0, 8, 2},
                 {ScissorRect{0, 0, 0, 4}, 0, 0, 0, 0},
                 {std::nullopt, 0, 0, 8, 4}};
    // The second rectangle spans columns 6 to 15 and rows -1 to 1, which the 8 × 4 target cuts to
    // columns 6 and 7 and rows 0 and 1. The third has no width, so it must paint nothing rather
    // than count as no scissor.
    for (const auto& c : cases) {
        const auto bytes = draw(c.rect);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                EXPECT_EQ(at(bytes, 8, x, y), inside ? painted : cleared) << c.left << ": " << x << "," << y;
            }
        }
    }
}

// The area covers columns 2 to 4 and rows 1 to 2. The quad fills the left half, columns 0 to 3, so
// inside the area columns 2 and 3 turn red while column 4 shows the green clear. Outside it, the
// samples and the resolve target must each keep what they held.
TEST_F(GpuTargetsTest, APassWithAnAreaClearsDrawsAndResolvesThereAloneAndKeepsTheRest) {
    auto paint = device->makeRenderPipeline(*library, {.vertex = "quadVertex",
                                                       .fragment = "paintFragment",
                                                       .colorFormat = PixelFormat::bgra8Unorm,
                                                       .blending = Blending::off,
                                                       .depthFormat = PixelFormat::depth32Float,
                                                       .sampleCount = 4});
    ASSERT_TRUE(paint);
    auto colour = device->makeTexture(8, 4, PixelFormat::bgra8Unorm, 4);
    auto depth = device->makeTexture(8, 4, PixelFormat::depth32Float, 4);
    auto resolved = device->makeTexture(8, 4, PixelFormat::bgra8Unorm);
    // A second resolve target makes the samples themselves visible: `resolved` shows only what the
    // pass with an area wrote out, not what it left in the multisampled texture.
    auto again = device->makeTexture(8, 4, PixelFormat::bgra8Unorm);
    const float red[4] = {1, 0, 0, 1};
    auto commands = queue->makeCommandBuffer();
    // Blue in every sample, white in the resolve target.
    (void)commands->renderPass(
        {.color = colour, .resolve = again, .clearColor = {0, 0, 1, 1}, .depth = nullptr});
    (void)commands->renderPass(resolved, {1, 1, 1, 1});
    auto& pass = commands->renderPass({.color = colour,
                                       .resolve = resolved,
                                       .clearColor = {0, 1, 0, 1},
                                       .depth = depth,
                                       .area = ScissorRect{2, 1, 3, 2}});
    pass.setPipeline(*paint);
    pass.setDepthStencilState(device->makeDepthStencilState(CompareFunction::lessEqual, true));
    // The quad reaches past the area on the left, at columns 0 and 1, and above and below it, so
    // the draw is really cut and does not just happen to fit.
    pass.setVertexBuffer(quad(-1, 0, 0.5f), 0);
    pass.setFragmentBytes(red, sizeof red, 1);
    pass.drawTriangles(6);
    // The samples resolved whole: outside the area they still hold the blue.
    (void)commands->renderPass(
        {.color = colour, .resolve = again, .load = LoadAction::load, .depth = nullptr});
    // The passes go in one command buffer and depend on their order: the fills come before the
    // pass under test, the whole resolve after it.
    commands->commit();
    commands->waitUntilCompleted();
    ASSERT_FALSE(commands->error());
    const auto bytes = resolved->readBytes();
    const auto samples = again->readBytes();
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    const std::array<std::uint8_t, 4> blue{255, 0, 0, 255};
    const std::array<std::uint8_t, 4> drawn{0, 0, 255, 255};
    const std::array<std::uint8_t, 4> cleared{0, 255, 0, 255};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            // Outside the area the two textures differ on purpose, white here and blue in the
            // samples, so neither can pass by holding the other's content.
            EXPECT_EQ(at(bytes, 8, x, y), !inside ? white : x < 4 ? drawn : cleared) << x << "," << y;
            EXPECT_EQ(at(samples, 8, x, y), !inside ? blue : x < 4 ? drawn : cleared) << x << "," << y;
        }
    }
}

// `constantFragment` reads the uniform block at binding 2. The first round sets only a green
// buffer there and expects green; the second sets blue bytes as well and expects blue.
TEST_F(GpuTargetsTest, ABufferReadsAsTheUniformBlockAtItsIndexUnlessBytesAreSetThere) {
    auto constant =
        device->makeRenderPipeline(*library, "wholeVertex", "constantFragment", PixelFormat::bgra8Unorm);
    ASSERT_TRUE(constant);
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    auto buffer = device->makeBuffer(green, sizeof green);
    for (const bool bytesToo : {false, true}) {
        auto target = device->makeTexture(2, 2, PixelFormat::bgra8Unorm);
        auto commands = queue->makeCommandBuffer();
        auto& pass = commands->renderPass(target, {0, 0, 0, 0});
        pass.setPipeline(*constant);
        // The bytes go in through the vertex stage although the fragment stage reads them, as the
        // two share their slots. They are set before the buffer, so they must win by being bytes
        // and not by coming last.
        if (bytesToo) {
            pass.setVertexBytes(blue, sizeof blue, 2);
        }
        pass.setFragmentBuffer(buffer, 2);
        pass.drawTriangles(3);
        commands->commit();
        commands->waitUntilCompleted();
        ASSERT_FALSE(commands->error());
        EXPECT_EQ(at(target->readBytes(), 2, 1, 1), bytesToo ? (std::array<std::uint8_t, 4>{255, 0, 0, 255})
                                                             : (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    }
}

// Shows one frame normally, one with command buffers made to fail, and then asks for a drawable
// while the layer gives none.
TEST_F(GpuTargetsTest, CompletionHandlersHearHowTheWorkEndedAndTheSwitchesFailIt) {
    auto paint =
        device->makeRenderPipeline(*library, "wholeVertex", "paintFragment", PixelFormat::bgra8Unorm);
    ASSERT_TRUE(paint);
    auto layer = DrawableLayer::make();
    // `frame` uses the drawable unchecked, so the layer gets its device and size first, and the
    // case without a drawable calls `nextDrawable` itself.
    layer->device = device;
    layer->drawableWidth = 2;
    layer->drawableHeight = 2;
    auto frame = [&] {
        auto drawable = layer->nextDrawable();
        auto commands = queue->makeCommandBuffer();
        auto& pass = commands->renderPass(drawable->texture(), {0, 0, 0, 0});
        const float green[4] = {0, 1, 0, 1};
        pass.setPipeline(*paint);
        pass.setFragmentBytes(green, sizeof green, 1);
        pass.drawTriangles(3);
        commands->present(drawable);
        // The handler writes through a reference to this local, so it must have run by the time
        // the wait returns; the value is atomic because the handler may be called on another
        // thread.
        std::atomic<int> status = -1;
        commands->addCompletedHandler([&](CommandBufferStatus s) { status = static_cast<int>(s); });
        commands->commit();
        commands->waitUntilCompleted();
        // The status the handler hears and the error the command buffer holds have to agree,
        // whether the work failed or not.
        EXPECT_EQ(status == static_cast<int>(CommandBufferStatus::error), commands->error().has_value());
        return static_cast<CommandBufferStatus>(status.load());
    };
    EXPECT_EQ(frame(), CommandBufferStatus::completed);
    EXPECT_EQ(layer->presentedFrames(), 1u);
    GpuSwitches::current().failingCommandBuffers = true;
    EXPECT_EQ(frame(), CommandBufferStatus::error);
    EXPECT_EQ(layer->presentedFrames(), 1u) << "a failed frame is not shown";
    // The switches are shared by the whole platform, so this one is turned off again before the
    // next is tried.
    GpuSwitches::current().failingCommandBuffers = false;
    GpuSwitches::current().noDrawable = true;
    EXPECT_FALSE(layer->nextDrawable());
}

} // namespace
} // namespace marlet::platform::gpu
