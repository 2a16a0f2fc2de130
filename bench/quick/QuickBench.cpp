/*
 * Times three pieces of work: checking a reply's numbers against its source, finding the trigger
 * and task mode in a long request, and updating, drawing and scrolling the clips flyout. The texts
 * are function-local statics, built on first use and then shared by a benchmark and its baseline,
 * so both see the same input. Each flyout benchmark constructs its own fixture, which has been
 * laid out once before the timed loop. Inside the loops a state write is followed by the graph's
 * update and then its layout.
 */
#include "ai/CodexTaskMode.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "quick/FlyoutView.hpp"
#include "tests/support/BenchDesk.hpp"
#include "platform/foundation/Text.hpp"
#include "quick/QuickReplyCoordinator.hpp"
#include "screenreply/ReplyCommand.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

// Prose with a number every few words, up to `length` characters.
std::string numberedText(std::size_t length, int seed) {
    std::string text;
    // Graphemes are counted rather than bytes, as a Cyrillic letter takes two bytes in UTF-8.
    // Whole pieces are appended, so the text can run past `length` by part of a piece.
    std::size_t characters = 0;
    for (int i = 0; characters < length; ++i) {
        // Seed 3 gives meetings 3, 10, 17 and seed 0 gives 0, 7, 14. Piece 71 of the reply is (497
        // + 3) % 500 = 0, the source's first meeting, so from there on its meetings also stand in
        // the source. Those before it would first come at source piece 429 or later, and 12,000
        // characters end before piece 350.
        const std::string piece = "Встреча " + std::to_string((i * 7 + seed) % 500) +
                                  " в 10:" + std::to_string(10 + i % 50) + ", цена 1 000 руб. ";
        text += piece;
        characters += platform::Text::graphemeCount(piece);
    }
    return text;
}

const std::string& replyText() {
    static const std::string text = numberedText(8000, 3);
    return text;
}
const std::string& sourceText() {
    static const std::string text = numberedText(12000, 0);
    return text;
}

// A spoken request of 3000 characters that names no task until its last words.
const std::string& longIntent() {
    static const std::string text = [] {
        std::string intent = "ответь на это письмо ";
        // The opening has 21 characters and each round adds 31, so 96 rounds reach 2997; the
        // closing 21 words' letters and spaces make it 3018.
        while (platform::Text::graphemeCount(intent) < 2970) {
            intent += "вежливо и коротко про facebook ";
        }
        return intent + "и поставь напоминание";
    }();
    return text;
}

void NewNumbersOfAReplyAgainstItsSource(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuickReplyCoordinator::newNumbers(replyText(), sourceText()));
    }
}
BENCHMARK(NewNumbersOfAReplyAgainstItsSource);

// Baseline: converting both texts to UTF-16, which every scan of them starts with.
void ConvertingReplyAndSource(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::toUtf16(replyText()));
        benchmark::DoNotOptimize(platform::Text::toUtf16(sourceText()));
    }
}
BENCHMARK(ConvertingReplyAndSource);

// One iteration runs both matchers, so the result is the sum of their times.
void TriggerAndTaskModeOfALongRequest(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplyTrigger::match(longIntent()));
        benchmark::DoNotOptimize(CodexTaskModes::detect(longIntent()));
    }
}
BENCHMARK(TriggerAndTaskModeOfALongRequest);

// Baseline: lower-casing the request once, as the task mode does first.
void LowercasingTheRequest(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Text::lowercased(longIntent()));
    }
}
BENCHMARK(LowercasingTheRequest);

// The clips flyout of the clipboard popup over 60 clips, ten of them pinned.
struct ClipsFlyoutBench {
    // Members are built in this order and destroyed in reverse: the desk comes before everything
    // that runs on it, the clipboard before the state made from it, and the graph goes first while
    // what its view points to is still alive.
    marlet::testing::BenchDesk desk;
    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    platform::ui::ViewGraph graph;
    static constexpr platform::ui::ProposedSize proposal{440.0, 900.0};

    ClipsFlyoutBench() {
        std::vector<ClipboardItem> clips;
        for (int index = 0; index < 60; ++index) {
            const std::string number = std::to_string(index);
            clips.push_back({"clip-" + number, "Copied text number " + number + " from the notes", {}, index < 10});
        }
        state->clips.set(clips);
        graph.setRoot(platform::ui::View(FlyoutView{.state = state,
                                                    .kind = QuickPanelState::FlyoutKind::clips,
                                                    .width = 440,
                                                    .compact = true,
                                                    .clipboardHistoryAction = [] {},
                                                    .clipboardNumberShortcuts = true,
                                                    .clipboardPaste = {},
                                                    .clipboard = &clipboard,
                                                    .listPaste = {},
                                                    .plainPaste = {},
                                                    .controller = nullptr}));
        // The first layout happens here, outside the timed loops.
        graph.layout(proposal);
    }
};

// Building the flyout's bodies from scratch, then laying them out.
void ClipsFlyoutBuildAndLayout(benchmark::State& state) {
    ClipsFlyoutBench bench;
    for (auto _ : state) {
        // The same 60 clips are written back, so the list's content and size stay equal from one
        // iteration to the next.
        bench.state->clips.set(bench.state->clips.get());
        bench.graph.update();
        benchmark::DoNotOptimize(bench.graph.layout(ClipsFlyoutBench::proposal));
    }
}
BENCHMARK(ClipsFlyoutBuildAndLayout)->Unit(benchmark::kMicrosecond);

// Drawing the laid-out flyout at two pixels per point.
void ClipsFlyoutDrawing(benchmark::State& state) {
    ClipsFlyoutBench bench;
    // Laid out once before the loop, so only the drawing is timed.
    const auto size = bench.graph.layout(ClipsFlyoutBench::proposal);
    for (auto _ : state) {
        auto bitmap = platform::ui::drawToBitmap(*bench.graph.root(), size, 2, std::nullopt);
        benchmark::DoNotOptimize(bitmap.width());
    }
}
BENCHMARK(ClipsFlyoutDrawing)->Unit(benchmark::kMicrosecond);

// The keyboard's selection moving between the first and the last clip, which scrolls the list.
void ClipsFlyoutSelectionScroll(benchmark::State& state) {
    ClipsFlyoutBench bench;
    bool last = false;
    for (auto _ : state) {
        // Flipped before use: the first iteration selects clip-59, the next clip-0, and no
        // iteration repeats the selection before it.
        last = !last;
        bench.state->clipboardSelectionID.set(last ? "clip-59" : "clip-0");
        bench.graph.update();
        benchmark::DoNotOptimize(bench.graph.layout(ClipsFlyoutBench::proposal));
    }
}
BENCHMARK(ClipsFlyoutSelectionScroll)->Unit(benchmark::kMicrosecond);

} // namespace
