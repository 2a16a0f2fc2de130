// The statistics page over five seeded years, against the 16 ms of one frame: the month snapshot and
// its page model, the whole page laid out and drawn at 2× (first as after the app's launch), the page's top as a 900 by 640 window's
// scroll view first shows it and as each frame of a scroll through it redraws it (the cards' kept
// layers composited again), and the 60-month bar chart; the baselines are blank bitmaps of the page's
// and the window's sizes at the same scale.
#include "bench/common/MeasuredStep.hpp"
#include "bench/stats/PageBenchSetting.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/render/DrawingCaches.hpp"
#include "platform/ui/Shape.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/V4Root.hpp"
#include "settingswindow/stats/V4BarChart.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/TempHome.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace marlet;

namespace {

namespace ui = platform::ui;

constexpr ui::Size pageBenchSize{900, 1720};
constexpr ui::Size pageBenchWindowSize{900, 640};

using bench::PageBenchSetting;

// Lays out and draws the view made of the setting at `size` at 2×, a new renderer each time.
void pageBenchDraw(benchmark::State& state, ui::Size size,
                   const std::function<ui::View(PageBenchSetting&)>& view) {
    PageBenchSetting setting;
    for (auto _ : state) {
        const bench::MeasuredStep measured;
        ui::ImageRenderer renderer(view(setting));
        benchmark::DoNotOptimize(renderer.render(size, 2, ui::Color::windowBackground()));
    }
}

ui::View pageBenchBlank(PageBenchSetting&) {
    return ui::Shape::rectangle().fill(ui::Color::clear());
}

ui::View pageBenchPage(PageBenchSetting& setting) {
    return V4StatsPage{&setting.st, &setting.v4, setting.p};
}

} // namespace

static void BM_PageBlankBitmapBaseline(benchmark::State& state) {
    pageBenchDraw(state, pageBenchSize, pageBenchBlank);
}
BENCHMARK(BM_PageBlankBitmapBaseline)->Unit(benchmark::kMillisecond);

static void BM_PageSnapshotOfFiveYears(benchmark::State& state) {
    PageBenchSetting setting;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MonthlyStats::snapshot(tools::StatsFixture::defaultNow()));
    }
}
BENCHMARK(BM_PageSnapshotOfFiveYears)->Unit(benchmark::kMillisecond);

static void BM_PageModelOfFiveYears(benchmark::State& state) {
    PageBenchSetting setting;
    MonthlyStatsSnapshot snapshot = MonthlyStats::snapshot(tools::StatsFixture::defaultNow());
    for (auto _ : state) {
        benchmark::DoNotOptimize(V4StatsModel(snapshot, tools::StatsFixture::defaultNow()));
    }
}
BENCHMARK(BM_PageModelOfFiveYears)->Unit(benchmark::kMillisecond);

// Its first iteration is the page's first drawing as the app meets it: in a process that has drawn
// text before (the settings window's first page, which the app draws ahead once idle after its launch,
// then lets go), so the fonts it loaded and the text machinery stay, and nothing else drawn is kept.
static void BM_PageLayoutAndDrawAt2x(benchmark::State& state) {
    {
        PageBenchSetting before;
        V4Local local{V4Local::Effects{[] {}, [] {}}};
        ui::ImageRenderer firstPage(V4Root{&before.st, &before.v4, nullptr, &local});
        benchmark::DoNotOptimize(firstPage.render(V4State::windowSize, 2, ui::Color::windowBackground()));
        ui::DrawingCaches::release();
    }
    pageBenchDraw(state, pageBenchSize, pageBenchPage);
}
BENCHMARK(BM_PageLayoutAndDrawAt2x)->Unit(benchmark::kMillisecond);

static void BM_PageWindowBlankBitmapBaseline(benchmark::State& state) {
    pageBenchDraw(state, pageBenchWindowSize, pageBenchBlank);
}
BENCHMARK(BM_PageWindowBlankBitmapBaseline)->Unit(benchmark::kMillisecond);

static void BM_PageInAWindowAt2x(benchmark::State& state) {
    pageBenchDraw(state, pageBenchWindowSize,
                  [](PageBenchSetting& setting) { return ui::ScrollView(pageBenchPage(setting)); });
}
BENCHMARK(BM_PageInAWindowAt2x)->Unit(benchmark::kMillisecond);

// A scroll of 8 points a frame down the page and back, as a trackpad's steady scroll gives them.
static void BM_PageInAWindowScrolledAt2x(benchmark::State& state) {
    PageBenchSetting setting;
    ui::ImageRenderer renderer(ui::ScrollView(pageBenchPage(setting)));
    benchmark::DoNotOptimize(renderer.render(pageBenchWindowSize, 2, ui::Color::windowBackground()));
    ui::ScrollState& scroll =
        ui::findAll(*renderer.graph().root(), [](const ui::Node& n) { return n.dataIf<ui::ScrollState>(); })
            .front()
            ->data<ui::ScrollState>();
    double step = 8;
    for (auto _ : state) {
        if (scroll.offset + step > scroll.maxOffset() || scroll.offset + step < 0) {
            step = -step;
        }
        scroll.scrollBy(step);
        benchmark::DoNotOptimize(renderer.render(pageBenchWindowSize, 2, ui::Color::windowBackground()));
    }
}
BENCHMARK(BM_PageInAWindowScrolledAt2x)->Unit(benchmark::kMillisecond);

static void BM_PageBarChartOf60Months(benchmark::State& state) {
    PageBenchSetting setting;
    V4StatsModel model(MonthlyStats::snapshot(tools::StatsFixture::defaultNow()),
                       tools::StatsFixture::defaultNow());
    V4BarChart chart{V4StatsPage::chartValues(model, "words"),
                     std::vector<std::string>(model.months.size(), "mar"), setting.p};
    for (auto _ : state) {
        ui::ImageRenderer renderer(chart);
        benchmark::DoNotOptimize(renderer.render({760, 160}, 2, ui::Color::windowBackground()));
    }
}
BENCHMARK(BM_PageBarChartOf60Months)->Unit(benchmark::kMillisecond);
