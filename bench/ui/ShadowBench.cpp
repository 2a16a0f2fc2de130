// Shadows as the settings cards draw them at 2×: a card of 870 by 290 points under a wide soft shadow
// (radius 12, 8 points down) and a fine one (radius 1, 1 point down), once whole in the image and
// once with two thirds of it scrolled out above the image's top; the baseline is a blank bitmap of
// the same size at the same scale.
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet::platform;
using namespace marlet::platform::ui;

namespace {

constexpr Size shadowBenchSize{900, 340};

View shadowBenchCard(double top) {
    return ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::white()),
                                            Shape::roundedRectangle(18, CornerStyle::continuous)
                                                .fill(Color::hex(0xF4F6F8))
                                                .frame(870, 290)
                                                .shadow(Color::black().opacity(0.08), 12, 0, 8)
                                                .shadow(Color::black().opacity(0.05), 1, 0, 1)
                                                .offset(15, top)});
}

void shadowBenchDraw(benchmark::State& state, const View& scene) {
    Platform platform{std::make_shared<ManualClock>()};
    for (auto _ : state) {
        ImageRenderer renderer(scene);
        benchmark::DoNotOptimize(renderer.render(shadowBenchSize, 2));
    }
}

} // namespace

static void BM_ShadowBlankBitmapBaseline(benchmark::State& state) {
    shadowBenchDraw(state, Shape::rectangle().fill(Color::clear()));
}
BENCHMARK(BM_ShadowBlankBitmapBaseline)->Unit(benchmark::kMillisecond);

static void BM_ShadowCardWhole(benchmark::State& state) {
    shadowBenchDraw(state, shadowBenchCard(20));
}
BENCHMARK(BM_ShadowCardWhole)->Unit(benchmark::kMillisecond);

static void BM_ShadowCardMostlyScrolledOut(benchmark::State& state) {
    shadowBenchDraw(state, shadowBenchCard(-200));
}
BENCHMARK(BM_ShadowCardMostlyScrolledOut)->Unit(benchmark::kMillisecond);
