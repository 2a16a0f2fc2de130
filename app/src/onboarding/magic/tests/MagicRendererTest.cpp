/*
 * Draws scenes into textures on the test GPU and checks the result by pixels, vertex counts,
 * target sizes and uniforms. The first fixture covers MagicRenderer, which draws the wand and
 * effects meshes; the second covers MagicLightReveal, which draws the welcome's light field. Both
 * bring a scene to a chosen moment by stepping its clock, then encode a frame into a command
 * buffer. The buffer must be committed and waited for before the target's bytes are read.
 */
#include "onboarding/magic/MagicRenderer.hpp"

#include "platform/gpu/GpuSwitches.hpp"
#include "presence/MagicProjection.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::gpu::GpuSwitches;
using platform::gpu::PixelFormat;

// Puts either kind of failure into words for a test message: the GPU's own description when there
// is one, otherwise the enum value, as in "typed 0".
std::string failureText(const MagicRenderFailure& failure) {
    return std::holds_alternative<platform::gpu::GpuError>(failure)
               ? std::get<platform::gpu::GpuError>(failure).description
               : "typed " + std::to_string(static_cast<int>(std::get<MagicRenderError>(failure)));
}

class MagicRendererTest : public testing::PlatformTest {
protected:
    // Steps a new scene frame by frame, since one update counts for at most 1/15 s. Reduced motion
    // is set before the first step, so it holds for the whole run.
    static std::shared_ptr<MagicScene> sceneAt(float time, std::optional<float> castAt = std::nullopt,
                                               bool reduced = false) {
        auto scene = std::make_shared<MagicScene>(1.6f);
        scene->setReducedMotion(reduced);
        // The slack of 1e-4 keeps float rounding from adding a frame when the sum falls just short
        // of the wanted time.
        while (scene->time() < time - 1e-4f) {
            // This calls cast on every frame from castAt on, which does no harm because a scene
            // counts the first cast alone.
            if (castAt && scene->time() >= *castAt) {
                scene->cast();
            }
            scene->update(1.0f / 60);
        }
        return scene;
    }
    // Returns null after a failed expectation, because an ASSERT cannot be used in a function that
    // returns a value. Callers therefore assert the pointer before using it.
    std::unique_ptr<MagicRenderer> renderer(std::shared_ptr<MagicScene> scene) {
        auto made = MagicRenderer::make(std::move(scene));
        EXPECT_TRUE(made) << (made ? "" : failureText(made.error()));
        return made ? std::move(*made) : nullptr;
    }
    // Where a scene point lands in a snapshot of the given size.
    static std::array<int, 2> pixelOf(const MagicScene& scene, const MagicFloat3& point, int width,
                                      int height) {
        // Scene y counts up and image rows count down, hence the 1 - y / 900. In a 320 × 200 image
        // the scene's centre (720, 450) lands on pixel (160, 100).
        const auto s = MagicProjection::project(point, scene.size());
        return {static_cast<int>(s[0] / scene.size()[0] * static_cast<float>(width)),
                static_cast<int>((1 - s[1] / 900) * static_cast<float>(height))};
    }
};

TEST_F(MagicRendererTest, WithoutADeviceItIsUnavailableAndACompilerFailureIsPassedOn) {
    GpuSwitches::current().noDevice = true;
    auto none = MagicRenderer::make(std::make_shared<MagicScene>(1.5f));
    ASSERT_FALSE(none);
    EXPECT_EQ(std::get<MagicRenderError>(none.error()), MagicRenderError::unavailable);
    // With the device back, the second failure can come from the shader compiler and not from the
    // lack of a device.
    GpuSwitches::current().noDevice = false;
    GpuSwitches::current().failingShader = true;
    auto refused = MagicRenderer::make(std::make_shared<MagicScene>(1.5f));
    ASSERT_FALSE(refused);
    EXPECT_EQ(std::get<platform::gpu::GpuError>(refused.error()).description,
              "compilation failed: the shader compiler refused the source");
}

TEST_F(MagicRendererTest, TheWandAndItsHaloAreDrawnWhereTheTipIsAimed) {
    auto scene = sceneAt(2.0f);
    auto drawer = renderer(scene);
    ASSERT_TRUE(drawer);
    auto image = drawer->snapshot(320, 200);
    ASSERT_TRUE(image) << failureText(image.error());
    // Both meshes go into the frame whole, with no vertex dropped or added on the way.
    EXPECT_EQ(drawer->lastVertexCount(), scene->wandMesh().size() + scene->effectsMesh().size());
    const auto tip = pixelOf(*scene, scene->wandTip(), 320, 200);
    EXPECT_GT(image->pixel(tip[0], tip[1]).a, 0.3) << "the tip's halo";
    // Halfway down the shaft, towards the hand below the bottom edge.
    const auto hand = scene->wandPose();
    // The pose's own y axis runs from the hand to the tip, 609.5 units away, so 300 is just under
    // halfway.
    const auto shaft = pixelOf(*scene, hand.apply({0, 300, 0}), 320, 200);
    EXPECT_GT(image->pixel(shaft[0], shaft[1]).a, 0.9) << "the revealed wood is opaque";
    // Two points near the left edge, away from the wand and its effects, must keep the cleared
    // alpha of exactly 0.
    EXPECT_EQ(image->pixel(5, 5).a, 0);
    EXPECT_EQ(image->pixel(5, 195).a, 0);
}

TEST_F(MagicRendererTest, TargetsAreMadeAgainOnlyWhenTheDrawableChangesSize) {
    auto drawer = renderer(sceneAt(1.0f));
    ASSERT_TRUE(drawer);
    // Encodes one frame into a new target and hands back the multisample texture it was drawn
    // through. The target differs on each call, so getting the same texture twice shows that its
    // reuse depends on size and not on the target.
    auto frame = [&](int width, int height) {
        auto target = drawer->device()->makeTexture(width, height, PixelFormat::bgra8Unorm);
        auto commands = drawer->queue()->makeCommandBuffer();
        EXPECT_TRUE(drawer->encode(target, *commands));
        commands->commit();
        commands->waitUntilCompleted();
        return drawer->multisampleColor();
    };
    const auto first = frame(64, 40);
    EXPECT_EQ(first->sampleCount(), 4);
    EXPECT_EQ(frame(64, 40), first);
    const auto resized = frame(80, 50);
    EXPECT_NE(resized, first);
    EXPECT_EQ(resized->width(), 80);
    EXPECT_EQ(resized->height(), 50);
    // Without a target, encode reports failure instead of drawing.
    EXPECT_FALSE(drawer->encode(nullptr, *drawer->queue()->makeCommandBuffer()));
}

// The samples are cleared, drawn and resolved only where the meshes reach: that must hold every
// pixel their triangles touch, a vertex's pixel a pixel wide each way at most.
TEST_F(MagicRendererTest, TheAreaItDrawsInHoldsEveryCornerOfTheMeshesAsTheVertexStageProjectsThem) {
    // The scene's 1440 × 900 units go onto 2880 × 1800 pixels below, two pixels to a unit.
    const auto projection = MagicProjection::matrix({1440, 900});
    const auto vertex = [](float x, float y, float z) {
        MagicVertex v;
        v.position = {x, y, z, 1};
        return v;
    };
    // The plane z = 0 fills the target, scene y up: (100, 100) is pixel (200, 1600) at 2×.
    const std::vector<MagicVertex> wand{vertex(100, 100, 0), vertex(200, 100, 0), vertex(150, 300, 0)};
    // This point projects to pixel (240, 1300), inside the wand's box, so adding the second mesh
    // must not enlarge the area.
    const std::vector<MagicVertex> glow{vertex(120, 250, 0)};
    const auto area = MagicRenderer::coveredArea(projection, {&wand, &glow}, 2880, 1800);
    // The triangle spans pixels 200 to 400 across and 1200 to 1600 down. Each side may lie one to
    // two pixels further out: less could cut off touched pixels, more would waste work.
    EXPECT_GE(area.x, 198);
    EXPECT_LE(area.x, 199);
    EXPECT_GE(area.y, 1198);
    EXPECT_LE(area.y, 1199);
    EXPECT_GE(area.x + area.width, 401);
    EXPECT_LE(area.x + area.width, 402);
    EXPECT_GE(area.y + area.height, 1601);
    EXPECT_LE(area.y + area.height, 1602);
    // Nearer the eye a point spreads out from the centre.
    const std::vector<MagicVertex> near{vertex(100, 100, 950)};
    // At z = 0 this point would be at pixel 200. Coming nearer moves it more than 100 pixels
    // outwards, so an area worked out without depth would cut it off.
    EXPECT_LT(MagicRenderer::coveredArea(projection, {&near}, 2880, 1800).x, 200 - 100);
    // Cut to the target; the whole target for a corner at the eye; nothing for no triangle.
    const std::vector<MagicVertex> beyond{vertex(-50, 1000, 0), vertex(100, 100, 0)};
    EXPECT_EQ(MagicRenderer::coveredArea(projection, {&beyond}, 2880, 1800).x, 0);
    EXPECT_EQ(MagicRenderer::coveredArea(projection, {&beyond}, 2880, 1800).y, 0);
    // At the camera's own distance the perspective division has no finite result, so no smaller
    // box could be relied on.
    const std::vector<MagicVertex> atTheEye{vertex(100, 100, 0),
                                            vertex(720, 450, MagicProjection::cameraDistance)};
    EXPECT_EQ(MagicRenderer::coveredArea(projection, {&atTheEye}, 2880, 1800),
              (platform::gpu::ScissorRect{0, 0, 2880, 1800}));
    const std::vector<MagicVertex> none;
    EXPECT_EQ(MagicRenderer::coveredArea(projection, {&none, &none}, 2880, 1800),
              (platform::gpu::ScissorRect{}));
}

TEST_F(MagicRendererTest, AnEmptyFrameStillClearsTheTargetToTransparent) {
    // One second after a cast with reduced motion the wand is gone and no effect is showing. The
    // asserts on both meshes confirm that the frame really is empty.
    auto scene = sceneAt(3.0f, 2.0f, true);
    scene->setPresenceIsTop(false);
    auto drawer = renderer(scene);
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(scene->wandMesh().empty());
    ASSERT_TRUE(scene->effectsMesh().empty());
    auto target = drawer->device()->makeTexture(40, 30, PixelFormat::bgra8Unorm);
    auto paint = drawer->queue()->makeCommandBuffer();
    // A pass that clears to opaque white and draws nothing. Starting from a full target means that
    // zeros at the end can come only from the frame's own clear.
    auto& fill = paint->renderPass(target, {1, 1, 1, 1});
    (void)fill;
    auto commands = drawer->queue()->makeCommandBuffer();
    ASSERT_TRUE(drawer->encode(target, *commands));
    // Commit order decides which buffer runs first on the queue, so the white must be committed
    // before the frame. Waiting for the later buffer then covers both.
    paint->commit();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(drawer->lastVertexCount(), 0u);
    for (const auto byte : target->readBytes()) {
        ASSERT_EQ(byte, 0);
    }
}

TEST_F(MagicRendererTest, TheUniformsCarryTheSceneAndStopItsClockUnderReducedMotion) {
    for (const bool reduced : {false, true}) {
        auto scene = sceneAt(2.5f, 2.0f, reduced);
        auto drawer = renderer(scene);
        ASSERT_TRUE(drawer);
        const auto u = drawer->uniforms();
        // The viewport holds the scene's size in units, not the target's size in pixels.
        EXPECT_EQ(u.viewport[0], 1440);
        EXPECT_EQ(u.viewport[1], 900);
        // Under reduced motion the shader gets a constant time of 0, while the scene's own clock
        // runs on and still drives the values checked below.
        EXPECT_EQ(u.viewport[2], reduced ? 0 : scene->time());
        EXPECT_EQ(u.magic,
                  (MagicFloat4{scene->elapsed(), scene->arrival(), scene->charge(), scene->introProgress()}));
        EXPECT_EQ(u.projection, MagicProjection::matrix(scene->size()));
    }
}

// Draws the light field by itself, with a light made straight on the device and no MagicRenderer
// around it. One light serves all draws of a test, so sizes left over from an earlier draw would
// show.
class MagicLightRevealTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        device = platform::gpu::Device::systemDefault();
        ASSERT_TRUE(device);
        auto made = MagicLightReveal::make(device);
        ASSERT_TRUE(made) << failureText(made.error());
        light = std::move(*made);
    }
    // The scene at a moment of its reveal clock.
    static MagicScene sceneAtReveal(float reveal, bool reduced = false, float scale = 1) {
        // Casts almost at once, then steps until the reveal clock gets to the wanted moment. That
        // clock is negative until the landing at 0.
        MagicScene scene(1.6f);
        scene.setReducedMotion(reduced);
        scene.setPresenceScale(scale);
        scene.update(0.5f);
        scene.cast();
        while (scene.revealTime() < reveal) {
            // The last step is cut to what is left: with 0.01 s to go it is 0.010001 s and not
            // 1/60. The extra millionth keeps rounding from leaving the clock just short of the
            // moment.
            scene.update(std::min(1.0f / 60, reveal - scene.revealTime() + 1e-6f));
        }
        return scene;
    }
    // Hands back the target's bytes, with encode's own result in drawn. That result is also true
    // when there was no light to draw, so it tells success and not visibility.
    std::vector<std::uint8_t> draw(const MagicScene& scene, int width, int height, bool& drawn) {
        auto target = device->makeTexture(width, height, PixelFormat::bgra8Unorm);
        auto commands = device->makeCommandQueue()->makeCommandBuffer();
        drawn = light->encode(target, *commands, scene);
        commands->commit();
        commands->waitUntilCompleted();
        EXPECT_FALSE(commands->error());
        return target->readBytes();
    }
    static int litPixels(const std::vector<std::uint8_t>& bytes) {
        int lit = 0;
        // Alpha is the fourth byte of each BGRA pixel.
        for (std::size_t i = 3; i < bytes.size(); i += 4) {
            lit += bytes[i] > 0;
        }
        return lit;
    }

    std::shared_ptr<platform::gpu::Device> device;
    std::unique_ptr<MagicLightReveal> light;
};

TEST_F(MagicLightRevealTest, NothingIsDrawnBeforeTheLandingOrForAPresenceNotAtTheTop) {
    bool drawn = false;
    EXPECT_EQ(litPixels(draw(sceneAtReveal(-0.01f), 160, 100, drawn)), 0);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(light->fieldSize());
    // At this same moment a presence at the top does light up in the next test, so the dark frame
    // here is due to its place alone.
    auto side = sceneAtReveal(1.5f);
    side.setPresenceIsTop(false);
    EXPECT_EQ(litPixels(draw(side, 160, 100, drawn)), 0);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(light->fieldSize());
}

TEST_F(MagicLightRevealTest, TheFieldOpensInsideThePresenceRectangleAtTheTop) {
    const auto scene = sceneAtReveal(1.5f);
    bool drawn = false;
    const int width = 576, height = 360;
    const auto bytes = draw(scene, width, height, drawn);
    EXPECT_TRUE(drawn);
    // Checked first, because a blank frame would pass the search for light outside the rectangle.
    ASSERT_GT(litPixels(bytes), 100);
    const auto rect = scene.presenceFrame();
    const double ppu = height / 900.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Takes the pixel's centre back to scene units. At 0.4 pixels to a unit, pixel (0, 0)
            // is the scene point (1.25, 898.75).
            const double sx = (x + 0.5) / ppu, sy = 900 - (y + 0.5) / ppu;
            const bool inside =
                sx >= rect.minX() && sx <= rect.maxX() && sy >= rect.minY() && sy <= rect.maxY();
            if (!inside) {
                ASSERT_EQ(bytes[static_cast<std::size_t>((y * width + x) * 4 + 3)], 0) << x << ", " << y;
            }
        }
    }
}

TEST_F(MagicLightRevealTest, TheFieldIsThePresenceCanvasInTargetPixelsAndItsBloomHalfOfIt) {
    // The canvas is 560 × 340 units, and the target's height over 900 gives the pixels to a unit:
    // 1800 gives 2, so 1120 × 680. A presence scale of 0.4 does not shrink the field. The last row
    // repeats the first to show that the field grows again after a smaller one.
    const struct {
        int height;
        float scale;
        std::array<int, 2> field;
        std::array<int, 2> bloom;
    } rows[] = {{1800, 1, {1120, 680}, {560, 340}},
                {900, 0.4f, {560, 340}, {280, 170}},
                {1800, 1, {1120, 680}, {560, 340}}};
    for (const auto& row : rows) {
        bool drawn = false;
        // The width of 64 does not fit the scene's shape, which shows that the field's size
        // follows the target's height.
        draw(sceneAtReveal(1.5f, false, row.scale), 64, row.height, drawn);
        EXPECT_TRUE(drawn);
        EXPECT_EQ(light->fieldSize(), row.field) << row.height;
        EXPECT_EQ(light->bloomSize(), row.bloom) << row.height;
    }
}

} // namespace
} // namespace marlet
