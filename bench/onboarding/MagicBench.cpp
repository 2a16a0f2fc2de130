// The magic scene's frame against the 16 ms budget of a 60 Hz display: the CPU's mesh build of its
// busiest frames (the intro's swirl with the wave's sparks, and the flight with the cast's), one
// whole frame encoded and drawn at 2880 × 1800 with 4× multisampling, and the light reveal's passes
// at their largest field of 1120 × 680. Median, p95 and p99 over repetitions.
#include "onboarding/magic/MagicRenderer.hpp"
#include "tests/support/BenchDesk.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace marlet;

namespace {

double magicPercentile(const std::vector<double>& values, double p) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(at, sorted.size() - 1)];
}

// Waved fast from the end of the intro, so the trace and the sparks are as full as a person makes them.
std::shared_ptr<MagicScene> magicBusyScene(float until, std::optional<float> castAt) {
    auto scene = std::make_shared<MagicScene>(1.6f);
    for (float t = 0; t < until; t += 1.0f / 60) {
        const float phase = 9 * t;
        scene->pointerMoved({720 + 400 * std::sin(phase), 450 + 300 * std::cos(1.3f * phase)});
        if (castAt && scene->time() >= *castAt) {
            scene->cast();
        }
        scene->update(1.0f / 60);
    }
    return scene;
}

} // namespace

// 0: the last frame of the intro's swirl with the wave's sparks and ribbon; 1: the flight half-way,
// with the cast's sparks.
static void BM_MagicMeshBuild(benchmark::State& state) {
    const auto scene = state.range(0) == 0 ? magicBusyScene(2.12f, std::nullopt) : magicBusyScene(3.0f, 2.1f);
    std::size_t vertices = 0;
    for (auto _ : state) {
        auto wand = scene->wandMesh();
        auto effects = scene->effectsMesh();
        vertices = wand.size() + effects.size();
        benchmark::DoNotOptimize(effects.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["sparks"] = static_cast<double>(scene->sparks().size());
}
BENCHMARK(BM_MagicMeshBuild)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return magicPercentile(v, 0.95); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return magicPercentile(v, 0.99); });

// One frame into a 2880 × 1800 drawable, multisampled, with the light reveal, waited for.
static void BM_MagicFrame(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto renderer = MagicRenderer::make(magicBusyScene(3.0f, 2.1f));
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    auto target = (*renderer)->device()->makeTexture(2880, 1800, platform::gpu::PixelFormat::bgra8Unorm);
    for (auto _ : state) {
        auto commands = (*renderer)->queue()->makeCommandBuffer();
        (*renderer)->encode(target, *commands);
        commands->commit();
        commands->waitUntilCompleted();
    }
    state.counters["vertices"] = static_cast<double>((*renderer)->lastVertexCount());
}
BENCHMARK(BM_MagicFrame)
    ->Iterations(2)
    ->Repetitions(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return magicPercentile(v, 0.95); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return magicPercentile(v, 0.99); });

// The reveal's field, two blurs, composite and overlay at 1120 × 680 over an 1800-pixel target.
static void BM_MagicLightReveal(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto device = platform::gpu::Device::systemDefault();
    auto light = device ? MagicLightReveal::make(device)
                        : std::unexpected(MagicRenderFailure(MagicRenderError::unavailable));
    if (!light) {
        state.SkipWithError("no light reveal");
        return;
    }
    MagicScene scene(1.6f);
    scene.update(0.5f);
    scene.cast();
    while (scene.revealTime() < 1.5f) {
        scene.update(1.0f / 60);
    }
    auto queue = device->makeCommandQueue();
    auto target = device->makeTexture(2880, 1800, platform::gpu::PixelFormat::bgra8Unorm);
    for (auto _ : state) {
        auto commands = queue->makeCommandBuffer();
        (*light)->encode(target, *commands, scene);
        commands->commit();
        commands->waitUntilCompleted();
    }
    const auto field = (*light)->fieldSize().value_or(std::array<int, 2>{0, 0});
    state.counters["fieldWidth"] = field[0];
    state.counters["fieldHeight"] = field[1];
}
BENCHMARK(BM_MagicLightReveal)
    ->Iterations(3)
    ->Repetitions(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return magicPercentile(v, 0.95); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return magicPercentile(v, 0.99); });
