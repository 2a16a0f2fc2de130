/*
 * Draws tiny frames on a software-rendered device and compares the bytes read back with values
 * worked out by hand from the shaders. The fixture compiles the shared shader source, and tests
 * then build pipelines from it by function name. Work is recorded into a command buffer, committed
 * and waited for before a texture is read, since the pixels are only finished then. The layer
 * tests go one step further: a presented frame reaches the layer's contents only once the test
 * clock has run the main queue's work. The switches at the end of some tests change what the
 * device, library or layer does from that point on.
 */
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/gpu/DrawableLayer.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace marlet::platform::gpu {
namespace {

// A triangle over the whole target; the left half red, the right half the uniform colour; a second
// pass samples a texture; a kernel counts into a buffer the fragment reads.
constexpr const char* testSource = R"(
layout(std140, binding = 0) uniform Tint { float r; float g; float b; float a; } tint;
layout(std430, binding = 1) buffer Counts { uint counts[]; };
layout(std140, binding = 2) uniform Gain { float gain; } gainU;
vec4 fullVertex(int vertexIndex) {
    vec2 p = vertexIndex == 0 ? vec2(-1.0, -1.0) : (vertexIndex == 1 ? vec2(3.0, -1.0) : vec2(-1.0, 3.0));
    return vec4(p, 0.0, 1.0);
}
#ifdef MARLET_FRAGMENT
layout(binding = 0) uniform sampler2D source;
vec4 splitFragment(vec2 pixel) {
    if (pixel.y < 1.0) return vec4(0.0, 0.0, 1.0, 1.0);
    return pixel.x < marletTargetSize.x * 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(tint.r, tint.g, tint.b, tint.a);
}
vec4 gainFragment(vec2 pixel) { return vec4(tint.r * gainU.gain, tint.g * gainU.gain, tint.b, 1.0); }
vec4 copyFragment(vec2 pixel) { return marletSample(source, pixel / marletTargetSize); }
vec4 beyondFragment(vec2 pixel) { return marletSample(source, vec2(-0.5, pixel.y / marletTargetSize.y)); }
vec4 belowFragment(vec2 pixel) { return marletSample(source, vec2(pixel.x / marletTargetSize.x, 1.5)) + vec4(0.4); }
vec4 dotFragment(vec2 pixel) {
    return pixel.x > 2.0 && pixel.x < 4.0 && pixel.y > 1.0 && pixel.y < 2.0 ? vec4(0.0, 0.0, 0.5, 0.5) : vec4(0.0);
}
vec4 clearFragment(vec2 pixel) { return vec4(0.0); }
vec4 countFragment(vec2 pixel) { return vec4(float(counts[0]) / 255.0, 0.0, 0.0, 1.0); }
#endif
#ifdef MARLET_COMPUTE
layout(local_size_x = 8) in;
void countKernel(uint thread) { atomicAdd(counts[0], 1u); }
#endif
)";

// Each test gets a fresh fixture object from gtest, so the device, library and queue are made anew
// and no test sees another's objects.
class GpuTest : public testing::PlatformTest {
protected:
    // The assertions stop here on a failure, and gtest then skips the test's body, so tests may
    // use the three members without checking them.
    void SetUp() override {
        device = Device::systemDefault();
        ASSERT_TRUE(device) << "the software renderer is part of the build's dependencies";
        auto made = device->makeLibrary(testSource);
        // The streamed text is evaluated only when the check fails, so error() is not asked of a
        // result that holds a library.
        ASSERT_TRUE(made) << made.error().description;
        library = *made;
        queue = device->makeCommandQueue();
    }
    // Builds from the fixture's library, so the fragment must be a function of testSource. EXPECT
    // is used because gtest's ASSERT macros return nothing and cannot stand in a function with a
    // result; a failure therefore gives null and the caller runs on.
    std::shared_ptr<RenderPipeline> pipeline(const std::string& fragment,
                                             PixelFormat format = PixelFormat::bgra8Unorm) {
        auto made = device->makeRenderPipeline(*library, "fullVertex", fragment, format);
        EXPECT_TRUE(made) << made.error().description;
        return made ? *made : nullptr;
    }
    // Expects rows packed without padding, four bytes to a pixel, and does not check the range.
    // For (6, 3) in a width of 8 the first byte is (3 * 8 + 6) * 4 = 120. The bytes come back in
    // the texture's own channel order.
    static std::array<std::uint8_t, 4> at(const std::vector<std::uint8_t>& bytes, int width, int x, int y) {
        const auto i = static_cast<std::size_t>((y * width + x) * 4);
        return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }
    // Covers the target with one triangle whose corners (-1, -1), (3, -1) and (-1, 3) reach past
    // the visible square, so each pixel is shaded. The tint is green throughout. A failed
    // assertion at the end leaves only this helper, not the test that called it.
    void draw(const std::shared_ptr<Texture>& target, const std::shared_ptr<RenderPipeline>& with,
              const std::shared_ptr<Texture>& input = nullptr,
              AddressMode address = AddressMode::clampToEdge) {
        auto commands = queue->makeCommandBuffer();
        auto& pass = commands->renderPass(target, {0, 0, 0, 0});
        pass.setPipeline(with);
        const float tint[4] = {0, 1, 0, 1};
        pass.setFragmentBytes(tint, sizeof tint, 0);
        if (input) {
            pass.setFragmentTexture(input, 0, address);
        }
        pass.drawTriangles(3);
        commands->commit();
        // Without this wait a caller could read the target, or sample it in a next pass, before
        // the frame is done.
        commands->waitUntilCompleted();
        ASSERT_FALSE(commands->error());
    }

    // Members are destroyed in reverse order, so the queue and the library let go before the
    // device does.
    std::shared_ptr<Device> device;
    std::shared_ptr<Library> library;
    std::shared_ptr<CommandQueue> queue;
};

// The shader splits the target into three colours, so a flipped row order, swapped halves or
// swapped channels each change a checked pixel.
TEST_F(GpuTest, APassDrawsWithItsUniformBytesAndReadsBackTopRowFirst) {
    auto target = device->makeTexture(8, 4, PixelFormat::bgra8Unorm);
    draw(target, pipeline("splitFragment"));
    const auto bytes = target->readBytes();
    ASSERT_EQ(bytes.size(), 8u * 4 * 4);
    using Bgra = std::array<std::uint8_t, 4>;
    // Column 3 is left of the middle and would be red by the second rule; blue shows that the row
    // test came first and that row 0 is the top.
    EXPECT_EQ(at(bytes, 8, 3, 0), (Bgra{255, 0, 0, 255})) << "the top row is blue";
    EXPECT_EQ(at(bytes, 8, 1, 2), (Bgra{0, 0, 255, 255})) << "left: red, in BGRA order";
    // The middle lies at 8 * 0.5 = 4, so column 6 takes the uniform colour.
    EXPECT_EQ(at(bytes, 8, 6, 3), (Bgra{0, 255, 0, 255})) << "right: the uniform's green";

    // The same drawing in the other format moves red from the third byte to the first, because
    // readBytes keeps the format's order.
    auto rgba = device->makeTexture(8, 4, PixelFormat::rgba8Unorm);
    draw(rgba, pipeline("splitFragment", PixelFormat::rgba8Unorm));
    EXPECT_EQ(at(rgba->readBytes(), 8, 1, 2), (Bgra{255, 0, 0, 255})) << "red, in RGBA order";
}

TEST_F(GpuTest, BytesSetAgainAtAnIndexReplaceOnlyThatIndex) {
    auto target = device->makeTexture(2, 2, PixelFormat::bgra8Unorm);
    auto commands = queue->makeCommandBuffer();
    auto& pass = commands->renderPass(target, {0, 0, 0, 0});
    pass.setPipeline(pipeline("gainFragment"));
    const float first[4] = {1, 0, 0, 1};
    // The shader's block holds one float, which std140 pads to 16 bytes; the three zeros fill that
    // padding.
    const float gain[4] = {0.5, 0, 0, 0};
    const float second[4] = {0, 1, 0, 1};
    pass.setFragmentBytes(first, sizeof first, 0);
    pass.setFragmentBytes(gain, sizeof gain, 2);
    // Replaces the red tint after the gain was set. Green at half gain is 0.5 * 255 = 127.5,
    // stored as 128; a tint left from the first call would show as red instead, and a lost gain
    // would change the 128.
    pass.setFragmentBytes(second, sizeof second, 0);
    pass.drawTriangles(3);
    commands->commit();
    commands->waitUntilCompleted();
    ASSERT_FALSE(commands->error());
    EXPECT_EQ(at(target->readBytes(), 2, 1, 1), (std::array<std::uint8_t, 4>{0, 128, 0, 255}))
        << "the second tint at half gain";
}

// Two passes: the first fills a half-float texture, the second samples it into a format the test
// can compare as bytes. Each target pixel samples at a texel's centre, for example y = 0.5 / 4 =
// 0.125 for row 0, so neighbours do not mix in. A vertical flip would bring blue to row 3 and fail
// both checks.
TEST_F(GpuTest, SamplingAtTheTopLeftReadsTheTopRowThroughAHalfFloatTexture) {
    auto scene = device->makeTexture(8, 4, PixelFormat::rgba16Float);
    draw(scene, pipeline("splitFragment", PixelFormat::rgba16Float));
    auto copy = device->makeTexture(8, 4, PixelFormat::bgra8Unorm);
    draw(copy, pipeline("copyFragment"), scene);
    const auto bytes = copy->readBytes();
    EXPECT_EQ(at(bytes, 8, 2, 0)[0], 255) << "the sampled top row is still blue";
    EXPECT_EQ(at(bytes, 8, 1, 3)[2], 255) << "and the rest red on the left";
}

TEST_F(GpuTest, BeyondItsEdgeATextureReadsAsItsEdgeOrAsNothing) {
    auto scene = device->makeTexture(8, 4, PixelFormat::rgba16Float);
    draw(scene, pipeline("splitFragment", PixelFormat::rgba16Float));
    using Bgra = std::array<std::uint8_t, 4>;
    // Below the bottom edge the sample is lifted by 0.4, so that nothing reads as 0.4 and not less.
    const struct {
        const char* fragment;
        AddressMode address;
        Bgra beyond;
    } cases[] = {{"beyondFragment", AddressMode::clampToEdge, {0, 0, 255, 255}},
                 {"beyondFragment", AddressMode::clampToZero, {0, 0, 0, 0}},
                 {"belowFragment", AddressMode::clampToEdge, {102, 255, 102, 255}},
                 {"belowFragment", AddressMode::clampToZero, {102, 102, 102, 102}}};
    for (const auto& c : cases) {
        auto read = device->makeTexture(2, 4, PixelFormat::bgra8Unorm);
        draw(read, pipeline(c.fragment), scene, c.address);
        EXPECT_EQ(at(read->readBytes(), 2, 1, 3), c.beyond)
            << c.fragment << " " << static_cast<int>(c.address);
    }
}

// Counts with the kernel and shows the count as a colour: the fragment writes counts[0] / 255 to
// red, so the byte read back is the count itself, as long as it stays within 255.
TEST_F(GpuTest, AKernelWritesAStorageBufferThatAFragmentReads) {
    auto counts = device->makeBuffer(16);
    auto kernel = device->makeComputePipeline(*library, "countKernel");
    ASSERT_TRUE(kernel) << kernel.error().description;
    // The limit comes from local_size_x = 8 in the kernel's source.
    EXPECT_EQ((*kernel)->maxTotalThreadsPerThreadgroup(), 8);
    auto target = device->makeTexture(2, 2, PixelFormat::bgra8Unorm);
    auto commands = queue->makeCommandBuffer();
    auto& compute = commands->computePass();
    compute.setPipeline(*kernel);
    compute.setBuffer(counts, 1);
    // Forty threads in groups of eight make five groups. The kernel adds atomically, so threads
    // that run together lose no count.
    compute.dispatch(40, 8);
    // Recorded after the compute pass in the same command buffer, so the fragment has to see the
    // finished count without a wait between the two.
    auto& pass = commands->renderPass(target, {0, 0, 0, 0});
    pass.setPipeline(pipeline("countFragment"));
    pass.setFragmentBuffer(counts, 1);
    pass.drawTriangles(3);
    commands->commit();
    commands->waitUntilCompleted();
    ASSERT_FALSE(commands->error());
    EXPECT_EQ(at(target->readBytes(), 2, 0, 0)[2], 40) << "40 threads counted once each";
}

TEST_F(GpuTest, ASourceThatFailsOrLacksTheEntryGivesTheCompilersWords) {
    auto broken = device->makeLibrary("vec4 brokenFragment(vec2 pixel) { return vec3(1.0); }\n"
                                      "vec4 fullVertex(int i) { return vec4(0.0); }\n");
    // The source has a type error, yet making the library succeeds; the error only appears when a
    // pipeline asks for the function.
    ASSERT_TRUE(broken);
    auto made = device->makeRenderPipeline(**broken, "fullVertex", "brokenFragment", PixelFormat::bgra8Unorm);
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().localizedDescription().find("compilation failed"), std::string::npos);
    // "split" is the beginning of splitFragment, so this also shows that a name must match whole.
    auto missing = device->makeRenderPipeline(*library, "fullVertex", "split", PixelFormat::bgra8Unorm);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().description, "the library has no function named split");

    // The switch acts on a library that is already made: both the lookup and the making of a
    // pipeline must treat the function as absent.
    GpuSwitches::current().setMissingFunction("countKernel");
    EXPECT_FALSE(library->hasFunction("countKernel"));
    EXPECT_TRUE(library->hasFunction("fullVertex")) << "only the named function is missing";
    auto noKernel = device->makeComputePipeline(*library, "countKernel");
    ASSERT_FALSE(noKernel);
    EXPECT_EQ(noKernel.error().description, "the library has no function named countKernel");

    // Comes last because library making fails from here on, even for the source that SetUp
    // compiled.
    GpuSwitches::current().failingShader = true;
    EXPECT_FALSE(device->makeLibrary(testSource));
}

// Vertices from a buffer; the colour and an offset as bytes at one index each, both stages' own.
constexpr const char* meshSource = R"(
#ifdef MARLET_VERTEX
layout(std430, binding = 0) readonly buffer Corners { vec4 corners[]; };
layout(std140, binding = 1) uniform Shift { vec4 shift; } shiftU;
vec4 meshVertex(int vertexIndex) { return corners[vertexIndex] + shiftU.shift; }
#endif
#ifdef MARLET_FRAGMENT
layout(std140, binding = 0) uniform Paint { vec4 colour; } paintU;
vec4 meshFragment(vec2 pixel) { return paintU.colour; }
#endif
)";

// Each stage has its own indices: index 0 is the corner buffer for the vertex stage and the colour
// for the fragment stage. The local library hides the fixture's, whose source has no mesh
// functions.
TEST_F(GpuTest, AVertexBufferPlacesTrianglesThatStraightColourBlendsOver) {
    auto library = device->makeLibrary(meshSource);
    ASSERT_TRUE(library);
    auto made = device->makeRenderPipeline(**library, "meshVertex", "meshFragment", PixelFormat::bgra8Unorm,
                                           Blending::straightAlpha);
    ASSERT_TRUE(made) << made.error().description;
    // The left half of the target, drawn twice.
    const float corners[] = {-1, -1, 0, 1, 0, -1, 0, 1, 0, 1, 0, 1, -1, -1, 0, 1, 0, 1, 0, 1, -1, 1, 0, 1};
    auto buffer = device->makeBuffer(corners, sizeof corners);
    ASSERT_TRUE(buffer);
    // A length of zero yields no buffer, even with a valid pointer.
    EXPECT_FALSE(device->makeBuffer(corners, 0));
    auto target = device->makeTexture(4, 2, PixelFormat::bgra8Unorm);
    auto commands = queue->makeCommandBuffer();
    auto& pass = commands->renderPass(target, {0, 0, 0, 0});
    // Moves the corners from x = -1..0 to x = 0..1, which is columns 2 and 3 of the four.
    const float shift[4] = {1, 0, 0, 0};
    const float colour[4] = {1, 0, 0, 0.5f};
    pass.setPipeline(*made);
    pass.setVertexBuffer(buffer, 0);
    pass.setVertexBytes(shift, sizeof shift, 1);
    pass.setFragmentBytes(colour, sizeof colour, 0);
    pass.drawTriangles(6);
    pass.drawTriangles(6);
    commands->commit();
    commands->waitUntilCompleted();
    ASSERT_FALSE(commands->error());
    const auto bytes = target->readBytes();
    // Shifted right by half the target: the left half is clear, the right half red over red.
    EXPECT_EQ(at(bytes, 4, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    // The first draw leaves 0.5 in red and alpha, the second 0.5 + 0.5 * 0.5 = 0.75, and 0.75 *
    // 255 = 191.25. The tolerance of 1 allows for rounding after each of the two blends.
    const auto red = at(bytes, 4, 3, 1);
    EXPECT_NEAR(red[2], 191, 1) << "0.5 + 0.5 × 0.5, premultiplied";
    EXPECT_NEAR(red[3], 191, 1);
    EXPECT_EQ(red[0], 0);
}

TEST_F(GpuTest, APresentedDrawableBecomesTheLayersContentsAndReportsOnTheMainQueue) {
    auto layer = DrawableLayer::make();
    layer->device = device;
    EXPECT_FALSE(layer->nextDrawable()) << "no drawable of an empty size";
    layer->drawableWidth = 6;
    layer->drawableHeight = 2;
    // Hides the fixture's draw, because here the present has to be recorded into the same command
    // buffer before it is committed.
    auto draw = [&](const std::shared_ptr<Drawable>& drawable, std::array<float, 4> tint, bool present) {
        auto commands = queue->makeCommandBuffer();
        auto& pass = commands->renderPass(drawable->texture(), {0, 0, 0, 0});
        pass.setPipeline(pipeline("splitFragment"));
        pass.setFragmentBytes(tint.data(), sizeof tint, 0);
        pass.drawTriangles(3);
        if (present) {
            commands->present(drawable);
        }
        commands->commit();
        commands->waitUntilCompleted();
    };
    // Returns how often the presented handler ran: once for a frame that is shown, zero while the
    // compositor is stopped. The count is checked before the clock runs as well, since completion
    // of the GPU's work alone must not call it.
    auto drawFrame = [&] {
        auto drawable = layer->nextDrawable();
        EXPECT_TRUE(drawable);
        int presented = 0;
        drawable->addPresentedHandler([&] { ++presented; });
        draw(drawable, {0, 0.5, 0, 0.5}, true);
        EXPECT_EQ(presented, 0) << "handlers wait for the main queue";
        clock.runUntilIdle();
        return presented;
    };
    EXPECT_EQ(drawFrame(), 1);
    ASSERT_TRUE(layer->contents());
    // Column 5 is in the right half and row 1 below the blue row, so this is the tint: 0.5 becomes
    // 128 in green and alpha.
    EXPECT_EQ(layer->contents()->pixel(5, 1), (std::array<std::uint8_t, 4>{0, 128, 0, 128}));
    EXPECT_EQ(layer->presentedFrames(), 1u);
    draw(layer->nextDrawable(), {0.5, 0, 0, 0.5}, false);
    EXPECT_EQ(layer->contents()->pixel(5, 1), (std::array<std::uint8_t, 4>{0, 128, 0, 128}))
        << "a frame drawn but not presented leaves the shown one as it was";

    // Weak pointers keep no texture alive, and each drawable is gone by the end of its statement,
    // so a texture that has not expired is held by the layer.
    std::vector<std::weak_ptr<Texture>> drawnInto;
    for (int i = 0; i < 6; ++i) {
        drawnInto.push_back(layer->nextDrawable()->texture());
    }
    // A set drops repeats: six drawables may share textures, and the number of different ones
    // shows the reuse.
    std::set<Texture*> kept;
    for (const auto& texture : drawnInto) {
        EXPECT_FALSE(texture.expired()) << "the layer keeps the textures of finished frames";
        kept.insert(texture.lock().get());
    }
    EXPECT_LE(kept.size(), DrawableLayer::maximumDrawableCount) << "and draws into them again";
    // Now the drawables stay alive, so the layer may not hand out their textures again;
    // neighbouring pairs are compared.
    std::vector<std::shared_ptr<Drawable>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(layer->nextDrawable());
    }
    EXPECT_NE(held[1]->texture(), held[0]->texture()) << "never one that a frame still holds";
    EXPECT_NE(held[3]->texture(), held[2]->texture());
    held.clear();
    layer->drawableWidth = 4;
    EXPECT_EQ(layer->nextDrawable()->texture()->width(), 4) << "a new size gets new textures";

    GpuSwitches::current().compositorStopped = true;
    EXPECT_EQ(drawFrame(), 0);
    // Still the one frame from the start: neither the frame drawn without a present nor the one
    // shown to a stopped compositor counts.
    EXPECT_EQ(layer->presentedFrames(), 1u);
}

// Unlike GpuTest it makes no device in SetUp, so the switch is set before the test first asks for
// one.
class GpuSwitchTest : public testing::PlatformTest {};

// A frame many bands tall is read back a band at a time: its shown pixels are the texture's, each band
// in its place, and what the layer holds beside them is one band, not a copy of the whole frame.
TEST_F(GpuTest, AFrameIsReadBackABandOfRowsAtATimeAndHoldsNoWholeCopy) {
    auto layer = DrawableLayer::make();
    layer->device = device;
    layer->drawableWidth = 512;
    layer->drawableHeight = 1000; // 2 KiB rows: seven bands of 128 rows and one of 104
    const std::size_t band = KeptFrame::bandBytes;
    // The dot's two pixels; then the whole frame and the storage of the dot's, kept for the next.
    const std::size_t frame = 512 * 1000 * 4;
    // The order matters to the numbers. The dot comes first, when no earlier frame's storage is
    // held, and keeps 8 bytes; the split frame then keeps its 2,048,000 bytes beside those 8.
    for (const auto& [fragment, kept] :
         {std::pair{"dotFragment", std::size_t{2 * 4}}, std::pair{"splitFragment", frame + 2 * 4}}) {
        SCOPED_TRACE(fragment);
        auto drawable = layer->nextDrawable();
        ASSERT_TRUE(drawable);
        draw(drawable->texture(), pipeline(fragment));
        // Drawing and presenting use separate command buffers here; the first has already
        // completed.
        auto commands = queue->makeCommandBuffer();
        commands->present(drawable);
        commands->commit();
        commands->waitUntilCompleted();
        const std::vector<std::uint8_t> drawn = drawable->texture()->readBytes();
        clock.runUntilIdle();
        ASSERT_TRUE(layer->contents());
        EXPECT_EQ(layer->contents()->bgra, drawn);
        EXPECT_EQ(layer->heldBytes(), band + kept) << "one band beside the shown pixels";
    }
    // A half-float frame, which is not read back, shows clear, not what the band held before.
    layer->pixelFormat = PixelFormat::rgba16Float;
    auto drawable = layer->nextDrawable();
    ASSERT_TRUE(drawable);
    draw(drawable->texture(), pipeline("splitFragment", PixelFormat::rgba16Float));
    auto commands = queue->makeCommandBuffer();
    commands->present(drawable);
    commands->commit();
    commands->waitUntilCompleted();
    clock.runUntilIdle();
    ASSERT_TRUE(layer->contents());
    // A vector made from a size alone is all zeros, so colours left from the split frame would
    // fail this.
    EXPECT_EQ(layer->contents()->bgra, std::vector<std::uint8_t>(frame));
}

TEST_F(GpuTest, TheShownFrameKeepsOnlyItsVisiblePixelsAndAtRestNoSpareBytes) {
    auto layer = DrawableLayer::make();
    layer->device = device;
    layer->drawableWidth = 6;
    layer->drawableHeight = 3;
    std::vector<std::uint8_t> drawn;
    // Leaves the frame's bytes in drawn, read from the texture while the drawable is still held,
    // so that later checks can compare the layer's copy with them.
    auto present = [&](const char* fragment) {
        auto drawable = layer->nextDrawable();
        ASSERT_TRUE(drawable);
        auto commands = queue->makeCommandBuffer();
        auto& pass = commands->renderPass(drawable->texture(), {0, 0, 0, 0});
        pass.setPipeline(pipeline(fragment));
        const float tint[4] = {0, 1, 0, 1};
        pass.setFragmentBytes(tint, sizeof tint, 0);
        pass.drawTriangles(3);
        commands->present(drawable);
        commands->commit();
        commands->waitUntilCompleted();
        drawn = drawable->texture()->readBytes();
        clock.runUntilIdle();
    };
    const std::size_t frameBytes = 6 * 3 * 4;
    present("dotFragment");
    // The whole frame, 72 bytes, is smaller than a band, so the read-back holds 72 and not a full
    // band; with the dot's 8 that makes 80.
    EXPECT_EQ(layer->heldBytes(), frameBytes + 2 * 4) << "the read-back's bytes and two pixels of one row";
    ASSERT_TRUE(layer->contents());
    EXPECT_EQ(layer->contents()->bgra, drawn);
    EXPECT_EQ(layer->contents()->pixel(3, 1), (std::array<std::uint8_t, 4>{128, 0, 0, 128}));

    // A full frame between the dots brings in storage of 72 bytes, so the 8 bytes expected after
    // releaseDevice show that the surplus was given back.
    present("splitFragment");
    present("dotFragment");
    present("dotFragment");
    layer->releaseDevice();
    EXPECT_EQ(layer->heldBytes(), 2u * 4) << "nothing of a whole frame is held at rest";
    EXPECT_EQ(layer->contents()->bgra, drawn) << "the last frame stays shown";

    layer->device = device;
    present("clearFragment");
    layer->releaseDevice();
    // With no pixel set nothing needs storing; the contents are still 72 zero bytes, rebuilt from
    // the size.
    EXPECT_EQ(layer->heldBytes(), 0u);
    ASSERT_TRUE(layer->contents()) << "a clear frame is a frame shown";
    EXPECT_EQ(layer->contents()->bgra, std::vector<std::uint8_t>(6 * 3 * 4));
    EXPECT_TRUE(layer->presentAgain());
}

TEST_F(GpuSwitchTest, TheNoDeviceSwitchLeavesTheSystemWithoutADevice) {
    GpuSwitches::current().noDevice = true;
    EXPECT_FALSE(Device::systemDefault());
    // The switch is consulted anew at each call, so turning it off brings the device back.
    GpuSwitches::current().noDevice = false;
    EXPECT_TRUE(Device::systemDefault());
}

} // namespace
} // namespace marlet::platform::gpu
