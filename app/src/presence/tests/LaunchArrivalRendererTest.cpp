/*
 * Draws launch arrivals into off-screen targets and checks them by reading pixels and raw bytes
 * back. The fixture makes a small scene and a renderer; a test moves the scene to the moment it
 * wants, then hands it to snapshot, or to encode with a target and command buffer of its own.
 * Scene points have y going up and image pixels have y going down, so expected places are mirrored
 * between the two. The last tests turn from pictures to the projection's numbers and the two kinds
 * of error the renderer reports.
 */
#include "presence/LaunchArrivalRenderer.hpp"

#include "platform/gpu/GpuSwitches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::gpu::GpuSwitches;

class LaunchArrivalRendererTest : public testing::PlatformTest {
protected:
    // A 300 × 200 screen; the anchor near its top-right corner.
    static LaunchArrivalScene scene(LaunchArrivalOpening opening,
                                    LaunchArrivalFlight::Vector anchor = {280, 190}) {
        // The scene is 900 units high whatever the screen, so at 200 points one point is 900 / 200
        // = 4.5 units; the closing factor of 1 leaves that as it is.
        return LaunchArrivalScene(false, LaunchArrivalPalette::light, opening, LaunchArrivalFlight::arc, 300,
                                  200, anchor, 1);
    }
    static LaunchArrivalScene arrivedScene() {
        auto arrived = scene(LaunchArrivalOpening::supernova);
        // This ends even for a mote that misses its anchor, because the arrival is forced 2.2 s
        // after the opening: 0.78 + 2.2 s is about 179 of these steps. Stopping at the first
        // arrived step leaves the bloom still showing.
        while (!arrived.hasArrived()) {
            arrived.step(1 / 60.0f);
        }
        return arrived;
    }
    std::unique_ptr<LaunchArrivalRenderer> renderer() {
        auto made = LaunchArrivalRenderer::make();
        // The error holds either a GpuError with a description or a typed value without text, so
        // the message asks which it is before reading one.
        EXPECT_TRUE(made) << (made ? ""
                              : std::holds_alternative<platform::gpu::GpuError>(made.error())
                                  ? std::get<platform::gpu::GpuError>(made.error()).description
                                  : "typed");
        // A failed make is recorded but does not end the test here, so a caller has to assert on
        // the null pointer before using it.
        return made ? std::move(*made) : nullptr;
    }
};

TEST_F(LaunchArrivalRendererTest, TheWaitingMoteGlowsAtTheMiddleOverATransparentTarget) {
    auto waiting = scene(LaunchArrivalOpening::glory);
    waiting.advance(0.5f);
    auto drawer = renderer();
    ASSERT_TRUE(drawer);
    auto image = drawer->snapshot(waiting, 300, 200);
    ASSERT_TRUE(image);
    // The scene is not changed by being drawn, so a mesh built afterwards has as many vertices as
    // the one that was sent.
    EXPECT_EQ(drawer->lastVertexCount(), waiting.buildMesh().size());
    const auto middle = image->pixel(150, 100);
    EXPECT_GT(middle.a, 0.3);
    EXPECT_GT(middle.r, middle.b) << "the warm core over the cool halo";
    EXPECT_EQ(image->pixel(5, 195).a, 0) << "cleared to transparent";
    // The same scene goes through encode into a target of the test's own, because the raw bytes
    // show the colour channels of a cleared pixel as well as its alpha.
    auto target = drawer->device()->makeTexture(300, 200, platform::gpu::PixelFormat::bgra8Unorm);
    auto commands = drawer->queue()->makeCommandBuffer();
    ASSERT_TRUE(drawer->encode(waiting, target, *commands));
    commands->commit();
    // The bytes may be read once the commands have run; before that the target need not hold the
    // picture.
    commands->waitUntilCompleted();
    const auto bytes = target->readBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), std::vector<std::uint8_t>(4, 0))
        << "every channel of the corner cleared";
    // This pixel is beside the anchor, which is at (280, 200 - 190) = (280, 10) in the image:
    // nothing glows there while the mote waits.
    EXPECT_EQ(image->pixel(295, 5).a, 0);
}

TEST_F(LaunchArrivalRendererTest, TheArrivalBloomsAtTheAnchorWithTheSceneUpsideUp) {
    const auto arrived = arrivedScene();
    auto drawer = renderer();
    ASSERT_TRUE(drawer);
    auto image = drawer->snapshot(arrived, 300, 200);
    ASSERT_TRUE(image);
    // The anchor is 10 points below the top edge; the bottom-right corner stays clear.
    EXPECT_GT(image->pixel(280, 10).a, 0.2);
    // The mirror image of the bloom's place. A picture drawn upside down would light this pixel
    // and leave (280, 10) dark, so the two checks together settle the direction of y.
    EXPECT_EQ(image->pixel(280, 190).a, 0);
    EXPECT_EQ(image->pixel(20, 100).a, 0) << "the opening has faded out";
}

TEST_F(LaunchArrivalRendererTest, AScenesMeshDoesNotDependOnTheSceneDrawnBeforeIt) {
    auto drawer = renderer();
    ASSERT_TRUE(drawer);
    auto wide = LaunchArrivalScene(false, LaunchArrivalPalette::light, LaunchArrivalOpening::glory,
                                   LaunchArrivalFlight::arc, 1512, 982, {1400, 960}, 1);
    wide.advance(0.5f);
    // Built before the renderer has drawn anything, so state carried over from a drawn scene would
    // show as a difference below.
    const auto before = wide.buildMesh();
    auto small = scene(LaunchArrivalOpening::glory);
    small.advance(0.5f);
    ASSERT_TRUE(drawer->snapshot(small, 300, 200));
    EXPECT_EQ(wide.buildMesh(), before) << "after a small scene";
    ASSERT_TRUE(drawer->snapshot(wide, 300, 200));
    EXPECT_EQ(wide.buildMesh(), before) << "after itself";
}

// Two sparks alike but for where they stand, each in a half of the picture of its own: each ripples by
// its place, so the two halves differ pixel for pixel.
TEST_F(LaunchArrivalRendererTest, EverySparkRipplesByWhereItStands) {
    auto drawer = renderer();
    ASSERT_TRUE(drawer);
    constexpr int width = 700;
    constexpr int height = 200;
    MagicMeshBuilder mesh({width / 2.0f, height / 2.0f, MagicProjection::cameraDistance});
    // Shifting by 340 keeps the partner pixel in the same row: the largest x is 349, and 349 + 340
    // = 689 is below 700.
    constexpr int apartX = 340;
    // The sparks stand at x 180 and 520, both 170 from the middle, so perspective treats them as
    // mirror images. With a radius of 90 they cover about 90 to 270 and 430 to 610 and never
    // overlap.
    mesh.appendBillboard({180, 100, 0}, 90, {1, 1, 1, 1}, 13);
    mesh.appendBillboard({180 + apartX, 100, 0}, 90, {1, 1, 1, 1}, 13);
    auto target = drawer->device()->makeTexture(width, height, platform::gpu::PixelFormat::bgra8Unorm);
    auto commands = drawer->queue()->makeCommandBuffer();
    ASSERT_TRUE(drawer->encode(mesh.vertices, {width, height}, 0, target, *commands));
    commands->commit();
    commands->waitUntilCompleted();
    const auto bytes = target->readBytes();
    // Each pixel of the left spark against the pixel as far right of it as the sparks stand apart.
    double light = 0;
    double apart = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            // Rows are packed without padding at four bytes a pixel, and byte 3 of a bgra8 pixel
            // is its alpha.
            const int left = bytes[static_cast<std::size_t>((y * width + x) * 4 + 3)];
            const int right = bytes[static_cast<std::size_t>((y * width + x + apartX) * 4 + 3)];
            light += left;
            apart += std::abs(left - right);
        }
    }
    // A blank picture would make the ratio below 0 / 0, so some light is required first. Identical
    // sparks would give a ratio of 0.
    ASSERT_GT(light, 0);
    EXPECT_GT(apart / light, 0.1) << apart << " of " << light;
}

TEST_F(LaunchArrivalRendererTest, ProjectionMapsThePlaneOntoTheTargetInSceneUnits) {
    const LaunchArrivalFlight::Vector size{1200, 900};
    const auto m = LaunchArrivalRenderer::projection(size);
    // The matrix is stored column by column, so x is scaled by m[0] and moved by m[12]. Points
    // here lie at z = 0, which is why the third column is left out.
    auto clip = [&](float x, float y) {
        const float cx = m[0] * x + m[4] * y + m[12];
        const float cy = m[1] * x + m[5] * y + m[13];
        const float cz = m[2] * x + m[6] * y + m[14];
        const float w = m[3] * x + m[7] * y + m[15];
        return std::array<float, 3>{cx / w, cy / w, cz / w};
    };
    // The last case is off the axes: 300 / 1200 is a quarter of the way across, giving -0.5, and
    // 675 / 900 is three quarters of the way up, giving 0.5.
    for (const auto& [x, y, ex, ey] : std::vector<std::array<float, 4>>{
             {0, 0, -1, -1}, {1200, 900, 1, 1}, {600, 450, 0, 0}, {300, 675, -0.5f, 0.5f}}) {
        const auto p = clip(x, y);
        EXPECT_NEAR(p[0], ex, 1e-5) << x << ", " << y;
        EXPECT_NEAR(p[1], ey, 1e-5) << x << ", " << y;
        EXPECT_GT(p[2], 0);
        EXPECT_LT(p[2], 1);
    }
    // With a near distance of 10 and a far one of 12000 this is far / (near - far). The -1 after
    // it makes w the distance in front of the camera.
    EXPECT_FLOAT_EQ(m[10], -12000.0f / 11990);
    EXPECT_FLOAT_EQ(m[11], -1);
}

TEST_F(LaunchArrivalRendererTest, FailuresAreTypedOrTheGpusOwnWords) {
    // The switches are shared state, so each is put back before the next make; otherwise two
    // failures would overlap and the error could not be told apart.
    GpuSwitches::current().noDevice = true;
    auto none = LaunchArrivalRenderer::make();
    ASSERT_FALSE(none);
    EXPECT_EQ(std::get<MagicRenderError>(none.error()), MagicRenderError::unavailable);
    GpuSwitches::current().noDevice = false;

    GpuSwitches::current().failingShader = true;
    auto refused = LaunchArrivalRenderer::make();
    ASSERT_FALSE(refused);
    // std::get throws when the error holds the other kind, so this line also checks that the error
    // is a GpuError.
    EXPECT_NE(std::get<platform::gpu::GpuError>(refused.error()).description.find("compilation failed"),
              std::string::npos);
    GpuSwitches::current().failingShader = false;

    GpuSwitches::current().setMissingFunction("magicFragment");
    auto missing = LaunchArrivalRenderer::make();
    ASSERT_FALSE(missing);
    EXPECT_NE(std::get<platform::gpu::GpuError>(missing.error()).description.find("magicFragment"),
              std::string::npos);
    GpuSwitches::current().setMissingFunction("");

    auto drawer = renderer();
    ASSERT_TRUE(drawer);
    // A width of 0 fails in snapshot with a typed error, although the renderer itself was made
    // without trouble.
    auto empty = drawer->snapshot(scene(LaunchArrivalOpening::gate), 0, 200);
    ASSERT_FALSE(empty);
    EXPECT_EQ(std::get<MagicRenderError>(empty.error()), MagicRenderError::allocation);
    auto commands = drawer->queue()->makeCommandBuffer();
    EXPECT_FALSE(drawer->encode(scene(LaunchArrivalOpening::gate), nullptr, *commands))
        << "no target, no pass";
}

} // namespace
} // namespace marlet
