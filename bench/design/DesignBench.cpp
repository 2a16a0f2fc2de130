/*
 * Times building, laying out and drawing one dialog, and re-rendering a settings page after a
 * single setting changes. The three dialog benchmarks share one view builder and one size
 * proposal, so the cost of building, of layout alone and of drawing can be set side by side. The
 * page benchmark keeps its settings outside the view tree, changes one, and lets the fixture's
 * clock run the resulting work. The fixture is constructed before the view graph in each
 * benchmark, so it also outlives the graph.
 */
#include "design/MarletDialogSpecification.hpp"
#include "design/MarletDialogValues.hpp"
#include "design/MarletDialogView.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4PageFrame.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4Switch.hpp"
#include "tests/support/BenchDesk.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

using Fixture = marlet::testing::BenchDesk;

ui::View dialog() {
    using Role = MarletDialogRole;
    using Words = InterfaceText;
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        Words::verbatim("Rename the speaker"), "person",
        {Words::verbatim("The new name shows in every transcript of the meeting.")},
        {{"rename", Words::verbatim("Rename"), Role::primary},
         {"cancel", Words::verbatim("Cancel"), Role::secondary}},
        {MarletDialogField::textField("Speaker 1"),
         MarletDialogField::choice({Words::verbatim("This meeting"), Words::verbatim("All meetings")}, 0)});
    // The values object is made from the same specification the view receives, so the two agree on
    // the fields. The callbacks are empty because the benchmarks press nothing.
    return MarletDialogView{
        s, 380, 560, std::make_shared<MarletDialogValues>(s), [](const std::string&) {}, [](bool) {}};
}

// The width is the 380 also given to the dialog view; no height is proposed.
constexpr ui::ProposedSize dialogProposal{380.0, std::nullopt};

// A settings page whose switches each read their own setting.
struct Page {
    // Borrowed, not owned: the array must outlive any graph that holds this page.
    std::array<ui::Published<bool>, 8>* settings;
    ui::View body() const {
        V4Palette p = V4Palette::current(ui::ColorScheme::light);
        std::vector<ui::View> rows;
        for (std::size_t i = 0; i < settings->size(); ++i) {
            // The row gets the setting's address, not its value. Calling get() here would make the
            // page body the reader, and a change would then concern the whole page instead of one
            // row.
            rows.push_back(SwitchRow{&(*settings)[i], p, static_cast<int>(i)});
        }
        return V4PageFrame{
            InterfaceText::verbatim("General"), p, false,
            V4Group{InterfaceText::verbatim("Dictation"), std::nullopt, std::nullopt, p, rows}};
    }
    struct SwitchRow {
        ui::Published<bool>* on;
        V4Palette p;
        int index;
        ui::View body() const {
            return V4Row{InterfaceText::verbatim("Setting " + std::to_string(index)),
                         std::nullopt,
                         std::nullopt,
                         InterfaceText::verbatim("What it changes"),
                         false,
                         p,
                         V4Switch{on->get(), false, p, [] {}}};
        }
    };
};

} // namespace

// Building the dialog's tree (its hosted controls included) and laying it out.
static void BM_DialogBuildAndLayout(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        ui::ViewGraph graph(dialog());
        benchmark::DoNotOptimize(graph.layout(dialogProposal));
    }
}
BENCHMARK(BM_DialogBuildAndLayout)->Unit(benchmark::kMicrosecond);

// Laying the built dialog out again with nothing changed (baseline).
static void BM_DialogLayoutAgain(benchmark::State& state) {
    Fixture f;
    ui::ViewGraph graph(dialog());
    // The first layout happens before the loop, so the timed calls repeat a proposal the graph has
    // already answered.
    graph.layout(dialogProposal);
    for (auto _ : state) {
        benchmark::DoNotOptimize(graph.layout(dialogProposal));
    }
}
BENCHMARK(BM_DialogLayoutAgain)->Unit(benchmark::kMicrosecond);

// Drawing the laid-out dialog through Cairo at two pixels per point.
static void BM_DialogDraw(benchmark::State& state) {
    Fixture f;
    ui::ViewGraph graph(dialog());
    ui::Size size = graph.layout(dialogProposal);
    for (auto _ : state) {
        ui::Bitmap bitmap = ui::drawToBitmap(*graph.root(), size, 2, ui::Rgba{1, 1, 1, 1});
        benchmark::DoNotOptimize(bitmap.width());
    }
}
BENCHMARK(BM_DialogDraw)->Unit(benchmark::kMicrosecond);

// One setting of a settings page changes: only the row that reads it is rebuilt.
static void BM_SettingsPageRerenderAfterOneChange(benchmark::State& state) {
    Fixture f;
    // Declared before the graph so that it is destroyed after it; the rows hold pointers into this
    // array.
    std::array<ui::Published<bool>, 8> settings;
    ui::ViewGraph graph(Page{&settings});
    graph.layout({600.0, std::nullopt});
    // Read after the first layout, so the bodies evaluated to build the page are left out of the
    // counter.
    std::uint64_t bodies = graph.bodyEvaluations();
    bool on = false;
    for (auto _ : state) {
        // Flipping gives true, false, true and so on, so each set() differs from the value before
        // it.
        on = !on;
        settings[3].set(on);
        f.clock->runUntilIdle();
    }
    // Average bodies per change: 500 evaluations over 500 iterations would report 1.
    state.counters["bodies/change"] =
        static_cast<double>(graph.bodyEvaluations() - bodies) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SettingsPageRerenderAfterOneChange)->Unit(benchmark::kMicrosecond);
