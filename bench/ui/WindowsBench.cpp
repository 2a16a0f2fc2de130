// What a person sees, laid out and drawn from scratch at two pixels per point: the quick panel's full
// card (dictations, clips, meetings, the power block and its symbols) and the statistics page over five
// seeded years. Each is given with a blank bitmap of its size as its baseline, so the share of the text
// and symbols shows; repetitions give the median and the 95th and 99th percentiles.
#include "bench/e2e/Percentile.hpp"
#include "bench/stats/PageBenchSetting.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Shape.hpp"
#include "quick/QuickPanelState.hpp"
#include "quick/QuickPanelView.hpp"
#include "quick/UnfoldDriver.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/support/BenchDesk.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace marlet;

namespace {

namespace ui = platform::ui;

// Sizes are in points and are rendered at scale 2, so the bitmaps are 816 by 1640 and 1800 by 3440
// pixels. A baseline must use the same constant as its view, or the difference between them means
// nothing.
constexpr ui::Size panelSize{408, 820};
constexpr ui::Size pageSize{900, 1720};

// Each benchmark draws 4 × 25 = 100 times, but a repetition reports one mean over its four draws.
// The percentiles are therefore taken over 25 means, not over 100 single draws, and one slow draw
// is spread over its group of four.
void withPercentiles(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)
        ->Iterations(4)
        ->Repetitions(25)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return bench::percentile(v, 0.95); })
        ->ComputeStatistics("p99", [](const std::vector<double>& v) { return bench::percentile(v, 0.99); });
}

// Declaration order matters: the clipboard must exist before the state that is built from it, and
// members are destroyed in reverse. The views made here point at the driver, so this object has to
// outlive them.
struct PanelSetting {
    marlet::testing::BenchDesk desk;
    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    UnfoldDriver driver;

    PanelSetting() {
        state->ready.set(true);
        state->history.set({"Move the meeting to Thursday and send the new link", "Buy milk\nand bread",
                            "I will send the report by the end of the day"});
        state->cloudActions.set(
            {{.id = "c1", .title = "Shorter and kinder", .text = "Thanks, will do.", .date = 0}});
        // One clip is pinned and one is not, so both kinds are in the list.
        state->clips.set({{.id = "A", .text = "https://example.com/plan", .date = {}, .pinned = false},
                          {.id = "B", .text = "+1 555 123 4567", .date = {}, .pinned = true}});
        std::vector<QuickMeetingItem> meetings;
        for (const auto& [title, detail] : {std::pair{"Design review", "Today, 10:00 · 24 min"},
                                            std::pair{"Client call", "Yesterday, 16:30 · 41 min"}}) {
            QuickMeetingItem item;
            // The title doubles as the id; the two rows stay distinct because their titles differ.
            item.id = title;
            item.title = title;
            item.detail = detail;
            meetings.push_back(item);
        }
        state->meetingRows.set(meetings);
        // The count is taken from the same list as the rows, here 2, so the two cannot disagree
        // when a meeting is added.
        state->meetings.set(meetings.size());
        state->meetingsOn.set(true);
        state->awakeMenuButton.set(true);
        state->awakeHint.set(InterfaceText::verbatim("screen and processes, no time limit"));
        state->savedTime.set(InterfaceText::verbatim("1 h 20 min"));
        // Set once before any view is built, so every draw starts from the same driver value.
        driver.t.set(1);
    }

    ui::View view() {
        QuickPanelView panel;
        panel.state = state;
        panel.driver = &driver;
        panel.bandH = 37;
        panel.notchW = 188;
        return quickPanelPinnedContainer(panel, DropPlacement::top);
    }
};

// The base constructor has written the fixture and asked for the shared store before a view can be
// made. The page receives the addresses of st and v4, so it must not outlive this object.
struct PageSetting : bench::PageBenchSetting {
    ui::View view() { return V4StatsPage{&st, &v4, p}; }
};

// The view is made by a callback inside the timed loop, so building the tree counts along with
// layout and drawing. A new renderer each time keeps one iteration's renderer from serving the
// next.
void drawEachTime(benchmark::State& state, ui::Size size, const std::function<ui::View()>& view) {
    for (auto _ : state) {
        ui::ImageRenderer renderer(view());
        benchmark::DoNotOptimize(renderer.render(size, 2, ui::Color::windowBackground()));
    }
}

ui::View blank() {
    return ui::Shape::rectangle().fill(ui::Color::clear());
}

void BM_QuickPanelBlankBaseline(benchmark::State& state) {
    // Not named again, but it lives until the function returns, so the baseline runs with a
    // BenchDesk in place just as the full panel does.
    marlet::testing::BenchDesk desk;
    drawEachTime(state, panelSize, blank);
}
BENCHMARK(BM_QuickPanelBlankBaseline)->Apply(withPercentiles);

void BM_QuickPanelFullLayoutAndDraw(benchmark::State& state) {
    PanelSetting setting;
    // The sample data is set up once, outside the timing; only view() runs again for each draw.
    drawEachTime(state, panelSize, [&] { return setting.view(); });
}
BENCHMARK(BM_QuickPanelFullLayoutAndDraw)->Apply(withPercentiles);

void BM_StatsPageBlankBaseline(benchmark::State& state) {
    marlet::testing::BenchDesk desk;
    drawEachTime(state, pageSize, blank);
}
BENCHMARK(BM_StatsPageBlankBaseline)->Apply(withPercentiles);

void BM_StatsPageLayoutAndDraw(benchmark::State& state) {
    // Writing and first requesting the five years happens in this constructor, before the loop
    // starts the timer.
    PageSetting setting;
    drawEachTime(state, pageSize, [&] { return setting.view(); });
}
BENCHMARK(BM_StatsPageLayoutAndDraw)->Apply(withPercentiles);

} // namespace
