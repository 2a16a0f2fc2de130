#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/ViewGraph.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace marlet::platform;
using namespace marlet::platform::ui;

namespace {

constexpr int rowCount = 30;

struct Settings {
    std::array<Published<bool>, rowCount> switches;
};

// One settings row: a label with a wrapping hint, and a switch that reads its own setting.
struct Row {
    Settings* settings;
    int index;
    int edition; // texts of another edition are new to the text layout cache
    View body() const {
        bool on = settings->switches[static_cast<std::size_t>(index)].get();
        View label = VStack(
            {.alignment = HorizontalAlignment::leading, .spacing = 2},
            {Text::verbatim("Setting " + std::to_string(index) + " of edition " + std::to_string(edition))
                 .font(Font::system(13, FontWeight::medium)),
             Text::verbatim(
                 "What this setting changes, explained in a sentence that wraps onto a second line.")
                 .font(Font::system(11.5))
                 .foreground(Color::secondaryLabel())});
        View knob = ZStack(Alignment::leading(), {Shape::capsule(CornerStyle::continuous)
                                                      .fill(on ? Color::systemBlue() : Color::gray(0.8))
                                                      .frame(38, 22),
                                                  Shape::circle()
                                                      .fill(Color::white())
                                                      .frame(18, 18)
                                                      .shadow(Color::black().opacity(0.25), 1, 0, 1)
                                                      .offset(on ? 18 : 2, 0)});
        return HStack({.spacing = 10},
                      {label.frame({.maxWidth = infinity, .alignment = Alignment::leading()}), knob})
            .padding({.top = 10, .leading = 18, .bottom = 10, .trailing = 18})
            .frame({.minHeight = 52});
    }
    bool operator==(const Row&) const = default;
};

struct Page {
    Settings* settings;
    int edition = 0;
    View body() const {
        std::vector<View> rows;
        for (int i = 0; i < rowCount; ++i) {
            rows.push_back(Row{settings, i, edition});
        }
        return VStack({.spacing = 0}, rows)
            .background(Shape::roundedRectangle(16, CornerStyle::continuous).fill(Color::controlBackground()))
            .padding(24);
    }
};

struct Fixture {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Platform platform{clock};
    Settings settings;
};

constexpr ProposedSize pageProposal{600.0, std::nullopt};

} // namespace

// Building the tree of 30 rows (about 300 views) from scratch and laying it out, with labels never set
// before: every text is shaped anew.
static void BM_BuildAndLayoutNewTexts(benchmark::State& state) {
    Fixture f;
    int edition = 0;
    for (auto _ : state) {
        ViewGraph graph(Page{&f.settings, ++edition});
        benchmark::DoNotOptimize(graph.layout(pageProposal));
    }
}
BENCHMARK(BM_BuildAndLayoutNewTexts)->Unit(benchmark::kMicrosecond);

// The same with texts laid out before (a page shown again): their layouts come from the cache.
static void BM_BuildAndLayoutSeenTexts(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        ViewGraph graph(Page{&f.settings});
        benchmark::DoNotOptimize(graph.layout(pageProposal));
    }
}
BENCHMARK(BM_BuildAndLayoutSeenTexts)->Unit(benchmark::kMicrosecond);

// Laying the same tree out again with nothing changed: placement from the kept measurements (baseline).
static void BM_LayoutAgainUnchanged(benchmark::State& state) {
    Fixture f;
    ViewGraph graph(Page{&f.settings});
    graph.layout(pageProposal);
    for (auto _ : state) {
        benchmark::DoNotOptimize(graph.layout(pageProposal));
    }
}
BENCHMARK(BM_LayoutAgainUnchanged)->Unit(benchmark::kMicrosecond);

// Drawing the laid-out tree through Cairo at two pixels per point.
static void BM_Draw(benchmark::State& state) {
    Fixture f;
    ViewGraph graph(Page{&f.settings});
    Size size = graph.layout(pageProposal);
    for (auto _ : state) {
        Bitmap bitmap = drawToBitmap(*graph.root(), size, 2, Rgba{1, 1, 1, 1});
        benchmark::DoNotOptimize(bitmap.width());
    }
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

// One setting changes: the run loop's turn rebuilds the one row that reads it and lays out again.
static void BM_RerenderAfterOneChange(benchmark::State& state) {
    Fixture f;
    ViewGraph graph(Page{&f.settings});
    graph.layout(pageProposal);
    std::uint64_t bodies = graph.bodyEvaluations();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        f.settings.switches[7].set(on);
        f.clock->runUntilIdle();
    }
    state.counters["bodies/change"] =
        static_cast<double>(graph.bodyEvaluations() - bodies) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RerenderAfterOneChange)->Unit(benchmark::kMicrosecond);
