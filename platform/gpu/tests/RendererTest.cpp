#include "platform/gpu/Renderer.hpp"

#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Context.hpp"
#include "platform/gpu/Device.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace marlet::platform::gpu {
namespace {

constexpr const char* source = R"(
vec4 fullVertex(int vertexIndex) {
    vec2 p = vertexIndex == 0 ? vec2(-1.0, -1.0) : (vertexIndex == 1 ? vec2(3.0, -1.0) : vec2(-1.0, 3.0));
    return vec4(p, 0.0, 1.0);
}
vec4 greenFragment(vec2 pixel) { return vec4(0.0, 1.0, 0.0, 1.0); }
)";

// What the process holds of the renderer: its driver mapped, the resident kilobytes of its compiler,
// and the threads of the rasteriser and of the GPU's queue.
struct Footprint {
    bool driverMapped = false;
    long compilerKilobytes = 0;
    int threads = 0;
};

Footprint footprint() {
    Footprint seen;
    std::ifstream smaps("/proc/self/smaps");
    bool compiler = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.starts_with("Rss:")) {
            seen.compilerKilobytes += compiler ? std::stol(line.substr(4)) : 0;
        } else if (line.find(" /") != std::string::npos && line.find('-') < line.find(' ')) {
            compiler = line.find("libLLVM") != std::string::npos;
            seen.driverMapped = seen.driverMapped || line.find("_dri.so") != std::string::npos;
        }
    }
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        seen.threads += name.starts_with("llvmpipe") || name.starts_with("com.marlet.gpu") ? 1 : 0;
    }
    return seen;
}

class RendererTest : public testing::PlatformTest {
protected:
    // One frame of green into a texture of its own, read back.
    static std::uint8_t drawGreen(Device& device, std::shared_ptr<RenderPipeline>& kept) {
        auto library = device.makeLibrary(source);
        auto pipeline =
            device.makeRenderPipeline(**library, "fullVertex", "greenFragment", PixelFormat::bgra8Unorm);
        EXPECT_TRUE(pipeline) << pipeline.error().description;
        kept = *pipeline;
        auto target = device.makeTexture(4, 4, PixelFormat::bgra8Unorm);
        auto commands = device.makeCommandQueue()->makeCommandBuffer();
        auto& pass = commands->renderPass(target, {0, 0, 0, 0});
        pass.setPipeline(kept);
        pass.drawTriangles(3);
        commands->commit();
        commands->waitUntilCompleted();
        return target->readBytes().at(1);
    }
};

TEST_F(RendererTest, TheRendererComesWithTheFirstDeviceAndGoesWhollyWithItsLastObject) {
    ASSERT_FALSE(Renderer::isLoaded());
    EXPECT_EQ(Device::liveCount(), 0);
    EXPECT_EQ(Context::liveCount(), 0);
    EXPECT_FALSE(footprint().driverMapped) << "nothing is loaded before the first device";

    auto device = Device::systemDefault();
    ASSERT_TRUE(device);
    EXPECT_EQ(Device::systemDefault(), device) << "one device while it is held";
    std::shared_ptr<RenderPipeline> pipeline;
    EXPECT_EQ(drawGreen(*device, pipeline), 255);
    const Footprint drawing = footprint();
    EXPECT_TRUE(drawing.driverMapped);
    EXPECT_GT(drawing.threads, 1);

    device.reset();
    EXPECT_TRUE(Renderer::isLoaded()) << "the pipeline still holds the context";
    EXPECT_EQ(Device::liveCount(), 0);
    pipeline.reset();
    EXPECT_FALSE(Renderer::isLoaded());
    EXPECT_EQ(Context::liveCount(), 0);
    const Footprint released = footprint();
    EXPECT_FALSE(released.driverMapped);
    EXPECT_EQ(released.threads, 0);
    EXPECT_LT(released.compilerKilobytes * 3, drawing.compilerKilobytes)
        << "the compiler stays mapped, but its code pages go back";

    auto again = Device::systemDefault();
    ASSERT_TRUE(again);
    EXPECT_EQ(drawGreen(*again, pipeline), 255) << "and come back with the next device";
}

// Lets the last holder of a new context go on the GPU's own thread, and waits until the renderer
// went with it.
void letTheLastHolderGoOnTheGpuThread() {
    auto context = Context::make();
    ASSERT_TRUE(context);
    Context* queue = context.get();
    queue->async([held = std::move(context)] {});
    while (Context::liveCount() > 0 || Renderer::isLoaded()) {
        std::this_thread::yield();
    }
}

TEST_F(RendererTest, TheRendererGoneFromTheGpuThreadComesBackForTheNextDeviceAgainAndAgain) {
    for (int round = 0; round < 3; ++round) {
        letTheLastHolderGoOnTheGpuThread();
    }
    auto device = Device::systemDefault();
    ASSERT_TRUE(device);
    std::shared_ptr<RenderPipeline> pipeline;
    EXPECT_EQ(drawGreen(*device, pipeline), 255);
}

// The last holder lets go on the GPU's own thread and the process exits at once: the exit waits for
// the renderer to be let go, or the driver unloads under the exit handlers.
TEST_F(RendererTest, AnExitRightAfterTheLastHolderLetGoOnTheGpuThreadWaitsForTheRendererToGo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered first, so it runs last of the exit handlers.
            std::atexit([] { std::_Exit(footprint().driverMapped || Renderer::isLoaded() ? 1 : 0); });
            auto context = Context::make();
            if (!context) {
                std::_Exit(2);
            }
            Context* queue = context.get();
            queue->async([held = std::move(context)] {});
            while (Context::liveCount() > 0) {
                std::this_thread::yield();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace marlet::platform::gpu
