// One unfold frame of the full card listing 50 dictations, 50 clips and 50 meetings: the bodies the
// frame rebuilds, their layout, and the drawing, each apart; a 60 Hz frame has 16.7 ms for all three.
#include "clipboard/ClipboardManager.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "quick/QuickPanelState.hpp"
#include "quick/QuickPanelView.hpp"
#include "quick/UnfoldDriver.hpp"
#include "tests/support/BenchDesk.hpp"

#include <benchmark/benchmark.h>
#include <string>

using namespace marlet;

namespace {

const platform::ui::ProposedSize cardProposal{408.0, 900.0};

struct CardBench {
    marlet::testing::BenchDesk desk;
    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    UnfoldDriver driver;
    platform::ui::ViewGraph graph;
    double t = 0.4;

    CardBench() {
        std::vector<std::string> history;
        std::vector<ClipboardItem> clips;
        std::vector<QuickMeetingItem> meetings;
        for (int index = 0; index < 50; ++index) {
            const std::string number = std::to_string(index);
            history.push_back("Dictation number " + number + " about the plan for the week");
            clips.push_back({.id = "clip-" + number, .text = "Copied text " + number, .date = {}, .pinned = false});
            QuickMeetingItem meeting;
            meeting.id = "meeting-" + number;
            meeting.title = "Meeting " + number;
            meeting.detail = "Today, 10:00 · 24 min";
            meetings.push_back(meeting);
        }
        state->history.set(history);
        state->clips.set(clips);
        state->meetingRows.set(meetings);
        state->meetings.set(meetings.size());
        driver.t.set(t);
        QuickPanelView view;
        view.state = state;
        view.driver = &driver;
        view.bandH = 37;
        view.notchW = 188;
        graph.setRoot(view);
        graph.layout(cardProposal);
    }
    // The next frame's t, within the card's growing phase.
    void advance() {
        t = t >= 0.98 ? 0.4 : t + 1.0 / 22;
        driver.t.set(t);
    }
};

void CardUnfoldFrameBodies(benchmark::State& state) {
    CardBench bench;
    for (auto _ : state) {
        bench.advance();
        bench.graph.update();
    }
}
BENCHMARK(CardUnfoldFrameBodies)->Unit(benchmark::kMicrosecond);

// Bodies and layout together; the layout's share is this less the bodies alone.
void CardUnfoldFrameBodiesAndLayout(benchmark::State& state) {
    CardBench bench;
    for (auto _ : state) {
        bench.advance();
        bench.graph.update();
        benchmark::DoNotOptimize(bench.graph.layout(cardProposal));
    }
}
BENCHMARK(CardUnfoldFrameBodiesAndLayout)->Unit(benchmark::kMicrosecond);

// Drawing the laid-out card at two pixels per point.
void CardUnfoldFrameDrawing(benchmark::State& state) {
    CardBench bench;
    const auto size = bench.graph.layout(cardProposal);
    for (auto _ : state) {
        auto bitmap = platform::ui::drawToBitmap(*bench.graph.root(), size, 2, std::nullopt);
        benchmark::DoNotOptimize(bitmap.width());
    }
}
BENCHMARK(CardUnfoldFrameDrawing)->Unit(benchmark::kMicrosecond);

} // namespace
