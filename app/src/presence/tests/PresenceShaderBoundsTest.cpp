/*
 * Checks that the shortcuts in the drop and solar shaders change no byte of the picture. Each test
 * builds two pipelines from one source, with and without the shortcuts, draws the same uniforms
 * through both on the software GPU and compares the bytes read back. The solar test also runs a
 * compute kernel first, which fills the mote buffer that the fragment function reads. Every case
 * also asks for a minimum of lit pixels, because two blank pictures would be equal too.
 */
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "presence/DropReach.hpp"
#include "presence/DropShader.hpp"
#include "presence/DropUniforms.hpp"
#include "presence/SolarPresenceMotion.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <numbers>

namespace marlet {
namespace {

using platform::gpu::PixelFormat;

// The shaders skip work they can prove adds nothing; the same sources built without those skips
// draw what every pixel and every mote would give in full, and the pictures must be identical.
class PresenceShaderBoundsTest : public testing::AppTest {
protected:
    PresenceShaderBoundsTest() {
        // The software GPU has to be chosen before the default device is asked for. Without a
        // device the mote buffer stays null, and each test asserts on what it needs before it
        // draws.
        useSoftwareGpu();
        device = platform::gpu::Device::systemDefault();
        motes = device ? device->makeBuffer(SolarPresenceMotion::moteCount * SolarPresenceMotion::moteBytes)
                       : nullptr;
    }

    static std::string unbounded(const std::string& source) {
        // The define goes in front because the preprocessor applies a macro only to the text after
        // it.
        return "#define MARLET_NO_BOUNDS 1\n" + source;
    }

    std::shared_ptr<platform::gpu::RenderPipeline> pipeline(const std::string& source, const char* vertex,
                                                            const char* fragment) {
        auto library = device->makeLibrary(source);
        EXPECT_TRUE(library);
        auto made = device->makeRenderPipeline(**library, vertex, fragment, PixelFormat::rgba8Unorm);
        // The error is read only when the build failed, as a successful result holds none.
        EXPECT_TRUE(made) << (made ? "" : made.error().description);
        return made ? *made : nullptr;
    }

    // One pass of `fragment` over a target (within `scissor` when it is given), after the solar
    // kernel when it is given.
    std::vector<std::uint8_t> draw(const std::shared_ptr<platform::gpu::RenderPipeline>& with,
                                   const void* bytes, std::size_t length, int width, int height,
                                   const std::shared_ptr<platform::gpu::ComputePipeline>& kernel = nullptr,
                                   std::optional<platform::gpu::ScissorRect> scissor = std::nullopt) {
        auto target = device->makeTexture(width, height, PixelFormat::rgba8Unorm);
        auto commands = device->makeCommandQueue()->makeCommandBuffer();
        // The compute pass is encoded ahead of the render pass in the same command buffer, so the
        // motes are in place when the fragment function reads them. Both passes get the same
        // uniform bytes, the kernel at index 1 and the fragment at index 0.
        if (kernel) {
            auto& particles = commands->computePass();
            particles.setPipeline(kernel);
            particles.setBuffer(motes, 0);
            particles.setBytes(bytes, length, 1);
            particles.dispatch(SolarPresenceMotion::moteCount, SolarPresenceMotion::moteCount);
        }
        // Clearing to zero gives the pixels outside a scissor a known value. A scissored picture
        // can then equal a full one only if the full one is also zero out there.
        auto& pass = commands->renderPass(target, {0, 0, 0, 0});
        pass.setPipeline(with);
        if (scissor) {
            pass.setScissorRect(*scissor);
        }
        // The struct is passed as raw bytes, so its layout in C++ must match the one the shader
        // declares.
        pass.setFragmentBytes(bytes, length, 0);
        pass.setFragmentBuffer(motes, 1);
        // Three vertices make a single triangle. No vertex buffer is bound, so the vertex function
        // has to work out the positions itself.
        pass.drawTriangles(3);
        commands->commit();
        // Reading the target is valid only once the GPU has finished, so the wait must stay
        // between the commit and the read.
        commands->waitUntilCompleted();
        return target->readBytes();
    }

    static int lit(const std::vector<std::uint8_t>& bytes) {
        int count = 0;
        // Alpha is the fourth byte of each RGBA pixel, so the walk starts at 3 and goes on by 4. A
        // pixel counts as lit with any alpha above zero.
        for (std::size_t i = 3; i < bytes.size(); i += 4) {
            count += bytes[i] > 0 ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<platform::gpu::Device> device;
    std::shared_ptr<platform::gpu::Buffer> motes;
};

TEST_F(PresenceShaderBoundsTest, TheDropsReachLeavesEveryPixelAsTheFullMarchDrawsIt) {
    ASSERT_TRUE(device);
    const auto bounded = pipeline(DropShader::source(), "dropVertex", "dropFragment");
    const auto full = pipeline(unbounded(DropShader::source()), "dropVertex", "dropFragment");
    ASSERT_TRUE(bounded && full);
    const auto top = [](float emerge, float lv, float lvF, float str, float recog) {
        return DropUniforms{.resW = 428,
                            .resH = 254,
                            .time = 3.37f,
                            .lv = lv,
                            .lvF = lvF,
                            .emerge = emerge,
                            .str = str,
                            .recog = recog,
                            .recT = 0.7f,
                            .yTop = 0,
                            .outputAnchorY = 0};
    };
    // Starts from a fully emerged drop and turns it by half a circle, mirrors it and stretches it,
    // with the anchor at 127, half of the 254 pixel height. The sine of pi comes out as roughly
    // 1.2e-16 and not zero, so the shader gets a rotation that is very slightly off a clean half
    // turn.
    DropUniforms corner = top(1, 0.5f, 0.4f, 0, 0);
    corner.outputAnchorY = 127;
    corner.rotationCos = -1;
    corner.rotationSin = static_cast<float>(std::sin(std::numbers::pi));
    corner.mirrorX = -1;
    corner.contentScaleX = 1.1f;
    corner.contentScaleY = 1.24f;
    const struct {
        const char* name;
        DropUniforms uniforms;
        // The bound differs by case because a resting strip lights far less than a drop that is
        // out. The frame has 108712 pixels, so 10000 is about a tenth of it.
        int atLeastLit;
    } cases[] = {
        {"the resting strip", top(0, 0, 0, 0, 0), 200},
        {"coming out", top(0.4f, 0.2f, 0.1f, 0.3f, 0), 2000},
        {"out and loud", top(1, 1, 1, 0, 0), 10000},
        {"overshooting and stretched", top(1.2f, 0.6f, 0.9f, 0.8f, 0), 10000},
        {"recognizing", top(1, 0.3f, 0.3f, 0, 1), 10000},
        {"in the corner", corner, 10000},
    };
    for (const auto& c : cases) {
        const auto want = draw(full, &c.uniforms, sizeof c.uniforms, 428, 254);
        const auto got = draw(bounded, &c.uniforms, sizeof c.uniforms, 428, 254);
        EXPECT_GT(lit(want), c.atLeastLit) << c.name;
        EXPECT_TRUE(got == want) << c.name;
        // Only the reach is shaded, the rest cleared: the same picture, from a part of the frame.
        const auto reach = dropReach(c.uniforms, 428, 254);
        // The scissor may cut off nothing that the full march would light: one lit pixel outside
        // the reach makes the two pictures differ.
        const auto scissored = draw(bounded, &c.uniforms, sizeof c.uniforms, 428, 254, nullptr, reach);
        EXPECT_TRUE(scissored == want) << c.name;
        // Keeps the reach worth having. A reach of the whole frame would pass the comparison
        // above, but here it must stay below 81534 pixels, three quarters of the frame.
        EXPECT_LT(reach.width * reach.height, 428 * 254 * 3 / 4) << c.name;
    }
}

TEST_F(PresenceShaderBoundsTest, TheSparksReachLeavesEveryPixelAsTheFullSumDrawsIt) {
    ASSERT_TRUE(device && motes);
    const auto& source = SolarPresenceMotion::shaderSource();
    const auto bounded = pipeline(source, "solarVertex", "solarGraceFragment");
    const auto full = pipeline(unbounded(source), "solarVertex", "solarGraceFragment");
    auto library = device->makeLibrary(source);
    ASSERT_TRUE(bounded && full && library);
    // One kernel, built from the plain source, serves both draws, so the two pictures differ in
    // their fragment function alone. It runs again for each draw over the same buffer, so it has
    // to give the same motes both times.
    auto kernel = device->makeComputePipeline(**library, "solarGraceParticles");
    ASSERT_TRUE(kernel);
    // One argument can feed several uniforms: the level sets both level fields, and the returning
    // value also sets recognizing. The success time is 0.5 when there is a success and 0
    // otherwise.
    const auto field = [](float reveal, float levelFast, float returning, float recognitionTime,
                          float success) {
        return SolarUniforms{.resW = 280,
                             .resH = 170,
                             .time = 4.2f,
                             .level = levelFast,
                             .levelFast = levelFast,
                             .reveal = reveal,
                             .recognizing = returning,
                             .returning = returning,
                             .recognitionTime = recognitionTime,
                             .recognitionVoice = 0.4f,
                             .success = success,
                             .successTime = success > 0 ? 0.5f : 0,
                             .visualScale = 0.25f};
    };
    SolarUniforms corner = field(1, 0.6f, 0, 0, 0);
    corner.edgeSide = 1;
    corner.resW = 180;
    corner.resH = 180;
    SolarUniforms cloud = field(1, 0.8f, 0, 0, 0);
    cloud.cloud = 1;
    const struct {
        const char* name;
        SolarUniforms uniforms;
    } cases[] = {
        {"listening quietly", field(1, 0.05f, 0, 0, 0)},
        {"listening to a loud voice", field(1, 1, 0, 0, 0)},
        {"half revealed", field(0.45f, 0.5f, 0, 0, 0)},
        {"flying home", field(1, 0.3f, 1, 0.8f, 0)},
        {"handing over", field(0.8f, 0.3f, 0.5f, 0.2f, 0)},
        {"succeeding", field(1, 0, 1, 1.6f, 1)},
        {"in the corner", corner},
        {"with the cloud", cloud},
    };
    for (const auto& c : cases) {
        const auto width = static_cast<int>(c.uniforms.resW);
        const auto height = static_cast<int>(c.uniforms.resH);
        const auto want = draw(full, &c.uniforms, sizeof c.uniforms, width, height, *kernel);
        const auto got = draw(bounded, &c.uniforms, sizeof c.uniforms, width, height, *kernel);
        // A twentieth of the frame has to be lit: 2380 pixels at 280 by 170, and 1620 in the
        // square corner case.
        EXPECT_GT(lit(want), width * height / 20) << c.name;
        EXPECT_TRUE(got == want) << c.name;
    }
}

} // namespace
} // namespace marlet
