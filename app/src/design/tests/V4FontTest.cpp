/*
 * Measures styled text and panel controls by laying them out in a view graph without a window. The
 * font tests compare laid-out heights with the line box, which is the font size times 1.4 unless a
 * line height is given, and with the metrics V4Font reports. The panel tests put scales into the
 * environment and read the resulting sizes from the layout or from the dumped tree.
 */
#include "design/V4Font.hpp"

#include "design/QuickPanelPrimitives.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace marlet;

namespace {

class V4FontTest : public marlet::testing::AppTest {
protected:
    // Without a width the view takes its ideal size; the height is left open in both cases. The
    // graph ends with the call, so just the size comes back and no node can be looked at
    // afterwards.
    ui::Size laidOut(ui::View view, std::optional<double> width = std::nullopt) {
        ui::ViewGraph graph(std::move(view));
        return graph.layout({width, std::nullopt});
    }
};

} // namespace

TEST_F(V4FontTest, OneLineIsExactlyTheLineBoxAndEveryFurtherLineAdvancesByIt) {
    // 13 × 1.4 = 18.2.
    EXPECT_NEAR(laidOut(V4Font::styled(ui::Text::verbatim("Saved this month"), {.size = 13})).height, 18.2,
                1e-9);
    V4Font::Metrics m = V4Font::metrics(13, ui::FontWeight::regular);
    // Ascent and descent are whole points, so equal to their own rounding.
    EXPECT_EQ(m.ascent, std::round(m.ascent));
    EXPECT_EQ(m.descent, std::round(m.descent));
    EXPECT_LT(m.height, 18.2) << "the font's own line is shorter than the box in this test";
    ui::Size three = laidOut(V4Font::styled(ui::Text::verbatim("Saved\nthis\nmonth"), {.size = 13}));
    // Three lines have two gaps, and each gap may be off by one unit of the text engine, hence
    // twice the tolerance.
    EXPECT_NEAR(three.height, 3 * 18.2, 2 * marlet::testing::pangoUnit)
        << "line spacing is kept in 1/1024 point";
    EXPECT_NEAR(laidOut(V4Font::styled(ui::Text::verbatim("Tight"), {.size = 20, .lineHeight = 1.0})).height,
                20, 1e-9)
        << "a line box below the natural line: negative insets, the frame is the box";
}

TEST_F(V4FontTest, WeightsThatShareAPlatformWeightShareTheirMeasures) {
    EXPECT_EQ(V4Font::platformWeight(ui::FontWeight::light), V4Font::platformWeight(ui::FontWeight::regular));
    EXPECT_NE(V4Font::platformWeight(ui::FontWeight::medium),
              V4Font::platformWeight(ui::FontWeight::semibold));
    // The order of the two measurements matters. Light is measured first, and regular must then
    // return the same figures because both map to one platform weight.
    V4Font::Metrics light = V4Font::metrics(15, ui::FontWeight::light);
    EXPECT_EQ(V4Font::metrics(15, ui::FontWeight::regular), light) << "the first measured serves both";
}

TEST_F(V4FontTest, ASmallLabelStandsOnItsCompanionsLine) {
    ui::Size small =
        laidOut(V4Font::styledOnCompanionLine(ui::Text::verbatim("words"), 12, ui::FontWeight::semibold));
    V4Font::Metrics own = V4Font::metrics(12, ui::FontWeight::semibold);
    V4Font::Metrics companion = V4Font::metrics(13.5, ui::FontWeight::regular);
    // The space the line box has beyond ascent and descent is split evenly above and below, which
    // places the baseline. With an ascent of 13 and a descent of 4 in a box of 18.9, it would lie
    // at 13 + 1.9 / 2 = 13.95.
    double ownBaseline = own.ascent + (12 * 1.4 - own.ascent - own.descent) / 2;
    double companionBaseline = companion.ascent + (13.5 * 1.4 - companion.ascent - companion.descent) / 2;
    // Both boxes are set on one baseline, so the height is the larger part above it plus the
    // larger part below it. These may come from different fonts, and the sum can then exceed the
    // taller box.
    double expected = std::max(ownBaseline, companionBaseline) +
                      std::max(12 * 1.4 - ownBaseline, 13.5 * 1.4 - companionBaseline);
    EXPECT_NEAR(small.height, expected, 1e-9);
    EXPECT_GE(small.height, 13.5 * 1.4 - 1e-9) << "at least the companion's line box";
}

TEST_F(V4FontTest, QuickPanelRowsFollowTheGeometryScale) {
    Water w = Water::current(ui::ColorScheme::dark);
    auto row = [&](double scale) {
        return ui::View(HoverRow{w, QuickPanelMetrics::k31, [] {}, [] { return ui::Text::verbatim("Row"); }})
            .environment<QuickPanelGeometryScaleKey>(scale);
    };
    // The width is the one proposed and does not scale; the height does: 31 × 1.5 = 46.5.
    EXPECT_EQ(laidOut(row(1), 200), (ui::Size{200, 31}));
    EXPECT_EQ(laidOut(row(1.5), 200), (ui::Size{200, 46.5}));
    // The switch is larger in the settings look, which the third argument turns on, than in the
    // panel look.
    EXPECT_EQ(laidOut(Sw{true, Water(false, MarletMaterialPalette::water(), true)}), (ui::Size{38, 22}));
    EXPECT_EQ(laidOut(Sw{false, w}), (ui::Size{28, 16}));
    EXPECT_EQ(QuickPanelTypography{0.9}.semibold16(), ui::Font::system(16 * 0.9, ui::FontWeight::semibold));
}

// A shrunk panel shrinks its power block too: the caption, the row's name, hint and symbol take the
// typography scale, the row's height and spacing the geometry scale.
TEST_F(V4FontTest, TheSwitchRowAndTheCaptionFollowThePanelsScales) {
    Water w = Water::current(ui::ColorScheme::dark);
    // Sets both scales to the same number, so the dump shows text and geometry shrinking together.
    // The graph is dumped before it goes out of scope.
    auto block = [&](double scale) {
        ui::ViewGraph graph(
            ui::View(ui::VStack({Cap{InterfaceText::verbatim("Power"), w},
                                 TogRow{"zzz", InterfaceText::verbatim("Stay awake"),
                                        InterfaceText::verbatim("until 18:40"), false, w, [] {}}}))
                .environment<QuickPanelGeometryScaleKey>(scale)
                .environment<QuickPanelTypographyScaleKey>(scale));
        graph.layout({300.0, std::nullopt});
        return ui::dumpTree(*graph.root());
    };
    // The full-size dump shows 13 and 15 first, so the smaller sizes below are known to come from
    // the scale.
    const std::string full = block(1);
    EXPECT_NE(full.find("\"Power\""), std::string::npos) << full;
    EXPECT_NE(full.find("font=13 semibold"), std::string::npos) << full;
    EXPECT_NE(full.find("font=15 regular"), std::string::npos) << full;
    const std::string shrunk = block(0.74);
    // The sizes are 13, 15 and 12 times 0.74: 9.62, 11.1 and 8.88. They are not rounded to whole
    // points.
    EXPECT_NE(shrunk.find("font=9.62 semibold"), std::string::npos) << shrunk;
    EXPECT_NE(shrunk.find("font=11.1 regular"), std::string::npos) << shrunk;
    EXPECT_NE(shrunk.find("font=8.88"), std::string::npos) << shrunk;
    EXPECT_NE(shrunk.find(", 21.46) "), std::string::npos) << "29 × 0.74 high: " << shrunk;
}

// A hint that fits beside the name stays on its line; a longer one goes under the name whole, and
// the row grows to hold it.
TEST_F(V4FontTest, ASwitchRowsHintBesideTheNameOrWholeUnderIt) {
    Water w = Water::current(ui::ColorScheme::light);
    // Returns the graph itself because the tests go on to read node frames, and the nodes are
    // reached through the graph.
    auto laid = [&](const std::string& hint) {
        auto graph = std::make_unique<ui::ViewGraph>(ui::View(TogRow{
            "zzz", InterfaceText::verbatim("Stay awake"), InterfaceText::verbatim(hint), false, w, [] {}}));
        graph->layout({300.0, std::nullopt});
        return graph;
    };
    auto frameOf = [](ui::ViewGraph& graph, const std::string& text) {
        // Matches text nodes by their whole content and expects exactly one, since with two the
        // frame could belong to the wrong node. Without a match the expectation fails and an empty
        // rectangle keeps the test from reading past the end.
        auto found = ui::findAll(*graph.root(), [&](const ui::Node& n) {
            return n.blueprint().kind() == "text" && n.blueprint().textContent(n) == text;
        });
        EXPECT_EQ(found.size(), 1u) << text;
        return found.empty() ? ui::Rect{} : found.front()->frame();
    };
    auto middle = [](const ui::Rect& r) { return r.minY() + r.size.height / 2; };
    auto shortHint = laid("until 18:40");
    // The one-line row keeps its height of 29. The middles may differ by a point, because hint and
    // name have different font sizes.
    EXPECT_EQ(shortHint->root()->frame().size.height, 29);
    EXPECT_NEAR(middle(frameOf(*shortHint, "until 18:40")), middle(frameOf(*shortHint, "Stay awake")), 1)
        << "on the name's line";

    const std::string longer = "screen and processes, no time limit at all";
    auto longHint = laid(longer);
    const std::string dump = ui::dumpTree(*longHint->root());
    // The dump would carry "shown=" for a text that is cut short, so its absence proves that the
    // long hint is laid out in full.
    EXPECT_EQ(dump.find("shown="), std::string::npos) << "nothing cut\n" << dump;
    // Half a point of slack allows for rounding where the two texts meet.
    EXPECT_GE(frameOf(*longHint, longer).minY(), frameOf(*longHint, "Stay awake").maxY() - 0.5)
        << "under the name";
    EXPECT_GT(longHint->root()->frame().size.height, 29);
}
