#include "platform/desktop/StandInApps.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "quick/QuickActionBarLayout.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionBarView.hpp"
#include "quick/QuickActionSelectionBeadView.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActionsController.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace marlet;

namespace {

// Baseline of the two below: a call that does nothing, as the tap thread would make it.
void EmptyTapCall(benchmark::State& state) {
    std::int64_t key = 124;
    auto noop = [](std::int64_t code) { benchmark::DoNotOptimize(code); };
    for (auto _ : state) {
        noop(key);
    }
}
BENCHMARK(EmptyTapCall);

// A selection chord's press: the bar's key test and the chord test, no read.
void ControllerKeyDown(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto& controller = QuickActionsController::shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller.keyDown(124, QuickActionsController::shiftFlag, false));
    }
}
BENCHMARK(ControllerKeyDown);

// A double click's release: the bar's hit tests and a probe scheduled for later.
void ControllerMouseUp(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto& controller = QuickActionsController::shared();
    int releases = 0;
    for (auto _ : state) {
        controller.mouseUp(2, {400, 300});
        if (++releases % 1000 == 0) {
            state.PauseTiming();
            controller.cancel();
            desk.clock->advance(1);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(ControllerMouseUp);

// One read of a 250,000-character selection in the stand-in editor, to its completion.
void ReadLargestSelection(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    auto app = platform::StandInApps::launchTextEditor(desk.desktop.workspace());
    auto field = app->focusedField();
    app->modify([&] {
        field->setValue(std::string(250000, 'x'));
        field->selectAll();
    });
    desk.clock->runUntilIdle();
    auto reader = std::make_shared<QuickActionSelectionReader>();
    for (auto _ : state) {
        bool done = false;
        reader->read(std::nullopt, false, {},
                     [&](std::optional<QuickActionSelection> s) { done = s.has_value(); }, {0, 0});
        desk.clock->runUntilIdle();
        benchmark::DoNotOptimize(done);
    }
}
BENCHMARK(ReadLargestSelection)->Unit(benchmark::kMillisecond);

const std::vector<QuickActionID> benchBar{QuickActionID::copy, QuickActionID::improve,
                                          QuickActionID::translate, QuickActionID::addToDictionary,
                                          QuickActionID::more};

// A bar's layout whose button titles are measured afresh each time.
void BarLayoutMeasured(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    for (auto _ : state) {
        QuickActionBarMetrics::widthCache().clear();
        const double width = QuickActionBarMetrics::barWidth(benchBar);
        benchmark::DoNotOptimize(QuickActionBarLayout::make(benchBar, true, {width, 44}));
    }
}
BENCHMARK(BarLayoutMeasured);

// The same with the widths cached, as every render after the first showing is.
void BarLayoutCached(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    for (auto _ : state) {
        const double width = QuickActionBarMetrics::barWidth(benchBar);
        benchmark::DoNotOptimize(QuickActionBarLayout::make(benchBar, true, {width, 44}));
    }
}
BENCHMARK(BarLayoutCached);

// The expanded bar laid out and drawn at scale 2, its button widths measured afresh or cached.
void renderBenchBar(benchmark::State& state, bool measured) {
    marlet::testing::BenchDesk desk;
    auto bead = QuickActionSelectionBeadView::make(AppOrbStyle::water);
    for (auto _ : state) {
        if (measured) {
            QuickActionBarMetrics::widthCache().clear();
        }
        const platform::Size size{QuickActionBarMetrics::barWidth(benchBar), QuickActionBarMetrics::height};
        platform::ui::ImageRenderer renderer(
            QuickActionBarView::assemble({}, benchBar, true, bead, {{0, 0}, size}));
        benchmark::DoNotOptimize(renderer.render(size, 2));
    }
}
void BarRenderMeasured(benchmark::State& state) {
    renderBenchBar(state, true);
}
BENCHMARK(BarRenderMeasured);
void BarRenderCached(benchmark::State& state) {
    renderBenchBar(state, false);
}
BENCHMARK(BarRenderCached);

} // namespace
