#include "clipboard/ClipboardManager.hpp"
#include "platform/foundation/Environment.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelState.hpp"
#include "quick/UnfoldShape.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace marlet;

namespace {

const platform::ui::Rect cardFrame{{0, 0}, {380, 520}};

// The open panel reads the meetings and files of its own desk, never the host's temporary folder.
void keepPanelFilesInDesk(const marlet::testing::BenchDesk& desk) {
    const auto folder = desk.home.path() / "tmp";
    std::filesystem::create_directories(folder);
    platform::Environment::current().set("TMPDIR", folder.string());
}

// One frame of the unfold: the card's outline at the frame's t, easing included.
void UnfoldFrame(benchmark::State& state) {
    double t = 0;
    for (auto _ : state) {
        const UnfoldShape shape{t, 32, 41, 180, false, UnfoldHorizontalAnchor::center};
        benchmark::DoNotOptimize(shape.path(cardFrame));
        t = t >= 1 ? 0 : t + 1.0 / 22;
    }
}
BENCHMARK(UnfoldFrame);

// Baseline: the easing alone, once per frame.
void UnfoldEaseAlone(benchmark::State& state) {
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unfoldEase(0.25, 0.55, 0.3, t));
        t = t >= 1 ? 0 : t + 1.0 / 22;
    }
}
BENCHMARK(UnfoldEaseAlone);

// One pointer move between a tile and its open flyout, a candidate waiting.
void FlyoutAimMove(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    ClipboardManager clipboard;
    QuickPanelState model(clipboard);
    const QuickPanelMenuAim::Geometry geometry{{{0, 0}, {100, 30}}, {{120, -100}, {200, 300}}};
    model.flyoutAimGeometry = [&](QuickPanelState::FlyoutKind) { return std::optional(geometry); };
    model.flyoutAimTriggerContains = [](QuickPanelState::FlyoutKind, platform::Point) { return true; };
    model.flyoutAimScheduler = [](auto, double) {};
    model.openFlyout(QuickPanelState::FlyoutKind::history);
    model.trackFlyoutAim({50, 15}, 0);
    double x = 100;
    for (auto _ : state) {
        model.trackFlyoutAim({x, 15}, 0);
        x = x >= 119 ? 100 : x + 0.5;
        if (x == 100) {
            model.trackFlyoutAim({50, 15}, 0);
        }
    }
}
BENCHMARK(FlyoutAimMove);

// Baseline: the triangle test alone.
void AimTriangleAlone(benchmark::State& state) {
    const QuickPanelMenuAim::Geometry geometry{{{0, 0}, {100, 30}}, {{120, -100}, {200, 300}}};
    double x = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuickPanelMenuAim::inTriangle(geometry, {x, 15}, {99, 15}));
        x = x >= 119 ? 100 : x + 0.5;
    }
}
BENCHMARK(AimTriangleAlone);

// A relayout of an open panel whose band is unchanged: the root view is measured and kept.
void RelayoutOpenPanel(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    keepPanelFilesInDesk(desk);
    QuickPanelController controller;
    controller.statusItemClick(*desk.desktop.screens().mainScreen(), {{1200, 950}, {30, 24}});
    for (auto _ : state) {
        controller.relayout("bench");
    }
    controller.close("other");
}
BENCHMARK(RelayoutOpenPanel);

// Baseline: opening the open panel again, which reloads the model before the same relayout.
void ReopenOpenPanel(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    keepPanelFilesInDesk(desk);
    QuickPanelController controller;
    controller.statusItemClick(*desk.desktop.screens().mainScreen(), {{1200, 950}, {30, 24}});
    for (auto _ : state) {
        controller.open();
    }
    controller.close("other");
}
BENCHMARK(ReopenOpenPanel);

} // namespace
