#include "bench/e2e/Percentile.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/HeapMemory.hpp"
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Device.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "presence/CaretMark.hpp"
#include "presence/CaretMarkPolicy.hpp"
#include "presence/DropPresence.hpp"
#include "presence/DropPresencePipelines.hpp"
#include "presence/DropPresenceView.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/LaunchArrivalRenderer.hpp"
#include "presence/MagicAirRibbon.hpp"
#include "presence/MagicMeshBuilder.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace marlet;

namespace {

// An editor in front whose field holds "hello", with the caret mark's setting on.
std::shared_ptr<platform::StandInApp> caretMarkEditor(marlet::testing::BenchDesk& desk) {
    (void)platform::Defaults::standard().set(CaretMark::settingKey, true);
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.example.Editor";
    auto app = desk.desktop.workspace().launch(profile);
    app->addWindow("Editor", platform::Rect{{100, 100}, {600, 400}});
    app->focus(app->addField({.value = "hello"}));
    return app;
}

std::shared_ptr<DropPresenceView> benchView(marlet::testing::BenchDesk& desk,
                                            std::vector<std::shared_ptr<platform::Window>>& windows,
                                            bool solar = false) {
    const platform::Size size = solar ? platform::Size{560, 340} : platform::Size{214, 127};
    auto window = desk.desktop.windows().create({.frame = {{649, 982 - size.height}, size}, .level = 25});
    windows.push_back(window);
    auto view = DropPresenceView::make(size);
    view->setWindow(window);
    view->renderTransform = {size, {size.width / 2, 0}, {size.width / 2, 0}, 0, 1};
    if (solar) {
        view->configureSolarTop();
    }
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

// A dictation's start at the presence to the first recording frame the compositor showed: the
// drop on one screen at rest, its GPU let go (range 0) or still held (range 1). Median and p99 in
// milliseconds of wall time; the goal from rest is under 100 ms.
static void BM_RecordingFirstFrame(benchmark::State& state) {
    // As the app's own start does.
    platform::HeapMemory::holdThresholds();
    marlet::testing::BenchDesk desk;
    const bool warm = state.range(0) == 1;
    DropPresence presence;
    presence.apply(DropPlacement::top);
    const auto& view = presence.slots().at(0).view;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        state.PauseTiming();
        presence.setState(DropState::idle, false, false);
        for (int step = 0; step < 200 && view->isLinkRunning(); ++step) {
            desk.clock->advance(1.0 / 60);
        }
        desk.clock->advance(warm ? 1.0 : DropPresenceView::gpuLinger + 0.5);
        if (view->holdsGpu() != warm) {
            state.SkipWithError("the view did not come to rest as the case needs");
            return;
        }
        const auto shown = view->metal()->presentedFrames();
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        presence.setState(DropState::recording, false, false);
        while (view->metal()->presentedFrames() == shown) {
            desk.clock->runUntilIdle();
        }
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    state.counters["median_ms"] = marlet::bench::percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = marlet::bench::percentile(milliseconds, 0.99);
}
BENCHMARK(BM_RecordingFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The main thread's part of a tick while the frame before is still being drawn: it hands the frame
// over and never waits for the GPU.
static void BM_DropTickWhileAFrameRenders(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    std::vector<std::shared_ptr<platform::Window>> windows;
    auto view = benchView(desk, windows);
    for (auto _ : state) {
        state.PauseTiming();
        desk.clock->advance(1.0 / 60, platform::ManualClock::Main::blocked);
        view->advance();
        desk.clock->advance(1.0 / 60, platform::ManualClock::Main::blocked);
        state.ResumeTiming();
        view->advance();
        state.PauseTiming();
        desk.clock->runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropTickWhileAFrameRenders)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A top solar frame of 1120 x 680 pixels: the kernel, the scene, two blurs and the composite.
static void BM_SolarTopFrame(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    std::vector<std::shared_ptr<platform::Window>> windows;
    auto view = benchView(desk, windows, true);
    for (auto _ : state) {
        desk.clock->advance(1.0 / 60, platform::ManualClock::Main::blocked);
        view->advance();
        desk.clock->runUntilIdle();
    }
}
BENCHMARK(BM_SolarTopFrame)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass of that frame alone, on the frame's own textures: 0 the kernel and the scene, 1 and 2
// the blurs, 3 the composite.
static void BM_SolarPass(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    std::vector<std::shared_ptr<platform::Window>> windows;
    auto view = benchView(desk, windows, true);
    const auto shared = DropPresencePipelines::shared();
    const auto uniforms = view->solarUniforms(desk.clock->uptime());
    const auto scene = view->solarSceneTexture();
    const auto bloomA = view->solarBloomATexture();
    const auto bloomB = view->solarBloomBTexture();
    const auto target =
        shared->device->makeTexture(scene->width(), scene->height(), platform::gpu::PixelFormat::bgra8Unorm);
    const float blurs[2][4] = {{1.0f / scene->width(), 1.0f / scene->height(), 2.8f, 0.08f},
                               {1.0f / bloomA->width(), 1.0f / bloomA->height(), 5.2f, 0}};
    const float composite[4] = {0.96f, 1.08f, 0, 0};
    const auto passIndex = state.range(0);
    for (auto _ : state) {
        auto commands = shared->queue->makeCommandBuffer();
        using platform::gpu::AddressMode;
        if (passIndex == 0) {
            auto& particles = commands->computePass();
            particles.setPipeline(shared->solarParticles);
            particles.setBuffer(shared->solarMotes, 0);
            particles.setBytes(&uniforms, sizeof uniforms, 1);
            particles.dispatch(40, 40);
            auto& pass = commands->renderPass(scene, {0, 0, 0, 0});
            pass.setPipeline(shared->solar);
            pass.setFragmentBytes(&uniforms, sizeof uniforms, 0);
            pass.setFragmentBuffer(shared->solarMotes, 1);
            pass.drawTriangles(3);
        } else if (passIndex < 3) {
            auto& pass = commands->renderPass(passIndex == 1 ? bloomA : bloomB, {0, 0, 0, 0});
            pass.setPipeline(shared->solarBlur);
            pass.setFragmentBytes(blurs[passIndex - 1], sizeof blurs[0], 0);
            pass.setFragmentTexture(passIndex == 1 ? scene : bloomA, 0, AddressMode::clampToZero);
            pass.drawTriangles(3);
        } else {
            auto& pass = commands->renderPass(target, {0, 0, 0, 0});
            pass.setPipeline(shared->solarComposite);
            pass.setFragmentBytes(composite, sizeof composite, 0);
            pass.setFragmentTexture(scene, 0, AddressMode::clampToZero);
            pass.setFragmentTexture(bloomB, 1, AddressMode::clampToZero);
            pass.drawTriangles(3);
        }
        commands->commit();
        commands->waitUntilCompleted();
    }
}
BENCHMARK(BM_SolarPass)->DenseRange(0, 3)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// One caret-mark tick with its draw: the springs step, the mark is placed at the caret of a
// stand-in editor and its 48-point panel is drawn; the frame budget is 16 ms.
static void BM_CaretMarkTickWithDraw(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    const auto editor = caretMarkEditor(desk);
    CaretMark mark;
    mark.show(CaretMark::Phase::listening);
    desk.clock->advance(0.6);
    for (auto _ : state) {
        desk.clock->advance(CaretMarkMotion::tickInterval);
        benchmark::DoNotOptimize(mark.panel()->render().pixel(24, 24));
    }
    mark.hide();
    desk.clock->advance(1);
}
BENCHMARK(BM_CaretMarkTickWithDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// A quarter second of a shown mark over a still caret: one probe poll on its queue (the caret's
// route and the field's frame and focus read over accessibility) and the 30 Hz ticks in that time,
// which redraw nothing while the mark stands still: the poll costs at most this.
static void BM_CaretMarkProbePoll(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    const auto editor = caretMarkEditor(desk);
    CaretMark mark;
    mark.show(CaretMark::Phase::listening);
    desk.clock->advance(1);
    for (auto _ : state) {
        desk.clock->advance(CaretMarkPolicy::ordinaryInterval);
        benchmark::DoNotOptimize(mark.latest());
    }
    mark.hide();
    desk.clock->advance(1);
}
BENCHMARK(BM_CaretMarkProbePoll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The particle part of the fullest launch-arrival mesh: 420 spark glows and the trail ribbons along
// a smoothed 80-entry trace, as the arrival's frames build them on the CPU; the frame budget is 16 ms.
static void BM_MagicSparksAndTrailMesh(benchmark::State& state) {
    std::vector<MagicFloat3> trace;
    for (int i = 0; i < 80; ++i) {
        const float t = static_cast<float>(i) / 79;
        trace.push_back({700 * t, 450 + 200 * std::sin(3 * t), 0});
    }
    const MagicFloat4 warm{1, 0.79f, 0.4f, 0};
    const MagicFloat4 cool{0.56f, 0.83f, 1, 0};
    for (auto _ : state) {
        MagicMeshBuilder mesh({720, 450, MagicProjection::cameraDistance});
        for (int i = 0; i < 420; ++i) {
            mesh.appendGlow(i % 4 == 0, trace[static_cast<std::size_t>(i % 80)], 3, 0.8f, 0.1f * i, 1.2f,
                            warm, cool);
        }
        MagicAirRibbon::append(mesh, MagicAirRibbon::smooth(trace), 1, 1.2f, cool, warm, warm, cool);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_MagicSparksAndTrailMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

// One launch-arrival frame at full screen size (1512 × 982 points at 1x): the mesh built from the
// scene and drawn in its one blended pass, waited for. Frame 0 is the supernova's flash with its ring
// and 190-fragment shell, frame 1 the flying mote with the most sparks and the longest trail; the
// frame budget is 16 ms.
static void BM_LaunchArrivalFrame(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto renderer = LaunchArrivalRenderer::make();
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    LaunchArrivalScene scene(false, LaunchArrivalPalette::light, LaunchArrivalOpening::supernova,
                             LaunchArrivalFlight::arc, 1512, 982, {1400, 960}, 1);
    if (state.range(0) == 0) {
        scene.advance(0.08f);
    } else {
        LaunchArrivalScene fullest = scene;
        while (!scene.hasArrived()) {
            scene.step(1 / 60.0f);
            if (scene.sparks().size() + scene.trace().size() >
                fullest.sparks().size() + fullest.trace().size()) {
                fullest = scene;
            }
        }
        scene = fullest;
    }
    auto target = (*renderer)->device()->makeTexture(1512, 982, platform::gpu::PixelFormat::bgra8Unorm);
    for (auto _ : state) {
        auto commands = (*renderer)->queue()->makeCommandBuffer();
        (*renderer)->encode(scene, target, *commands);
        commands->commit();
        commands->waitUntilCompleted();
    }
    state.counters["vertices"] = static_cast<double>((*renderer)->lastVertexCount());
    state.counters["sparks"] = static_cast<double>(scene.sparks().size());
}
BENCHMARK(BM_LaunchArrivalFrame)
    ->DenseRange(0, 1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
