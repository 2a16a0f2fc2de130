#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "presence/DropPresenceView.hpp"
#include "presence/LadderPresence.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

std::shared_ptr<DropPresenceView> benchView(marlet::testing::BenchDesk& desk,
                                            std::vector<std::shared_ptr<platform::Window>>& windows) {
    auto window = desk.desktop.windows().create({.frame = {{649, 855}, {214, 127}}, .level = 25});
    windows.push_back(window);
    auto view = DropPresenceView::make({214, 127});
    view->setWindow(window);
    view->renderTransform = {{214, 127}, {107, 0}, {107, 0}, 0, 1};
    window->orderFrontRegardless();
    view->setState(DropState::recording, false, false);
    view->pause();
    for (int i = 0; i < 20; ++i) {
        desk.clock->advance(0.05);
        view->advance();
    }
    desk.clock->runUntilIdle();
    return view;
}

} // namespace

// The baseline of a frame: a 428 x 254 pass that only clears, committed, waited for and read back.
static void BM_ClearedFrame(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto device = platform::gpu::Device::systemDefault();
    auto queue = device->makeCommandQueue();
    for (auto _ : state) {
        auto texture = device->makeTexture(428, 254, platform::gpu::PixelFormat::bgra8Unorm);
        auto commands = queue->makeCommandBuffer();
        commands->renderPass(texture, {0, 0, 0, 0});
        commands->commit();
        commands->waitUntilCompleted();
        benchmark::DoNotOptimize(texture->readBytes());
    }
}
BENCHMARK(BM_ClearedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One drop frame of 428 x 254 pixels, the drop out and trembling, until the compositor showed it;
// the frame budget is 16 ms.
static void BM_DropFrame(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    std::vector<std::shared_ptr<platform::Window>> windows;
    auto view = benchView(desk, windows);
    for (auto _ : state) {
        desk.clock->advance(1.0 / 60, platform::ManualClock::Main::blocked);
        view->advance();
        desk.clock->runUntilIdle();
    }
}
BENCHMARK(BM_DropFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A tick's dynamics alone: the view without a GPU draws nothing.
static void BM_TickWithoutDrawing(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    platform::gpu::GpuSwitches::current().noDevice = true;
    std::vector<std::shared_ptr<platform::Window>> windows;
    auto view = benchView(desk, windows);
    for (auto _ : state) {
        view->advance();
    }
}
BENCHMARK(BM_TickWithoutDrawing);

// Full-screen coverage from the cached window list, against asking for the list each time.
static void BM_FullScreenFromCache(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto app = desk.desktop.workspace().launch({});
    for (int i = 0; i < 20; ++i) {
        app->addWindow("window", {{10.0 * i, 40}, {800, 600}});
    }
    const auto screen = platform::Screens::builtInDisplay();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LadderPresence::hasFullScreenWindow(screen));
    }
}
BENCHMARK(BM_FullScreenFromCache);

static void BM_WindowListQuery(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto app = desk.desktop.workspace().launch({});
    for (int i = 0; i < 20; ++i) {
        app->addWindow("window", {{10.0 * i, 40}, {800, 600}});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(LadderPresence::queryWindowRects());
    }
}
BENCHMARK(BM_WindowListQuery);
