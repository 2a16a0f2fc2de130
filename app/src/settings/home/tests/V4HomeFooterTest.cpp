// The home stage's footer line: a control and a link side by side while both fit, else stacked with
// the link at the trailing edge; and the small right-Shift caps of the on-demand line.
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/home/V4HomeFooterItems.hpp"
#include "settings/home/V4HomeFooterRow.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;

namespace {

class V4HomeFooterTest : public SettingsTextTest {
protected:
    // Fixed-size boxes make every expected position plain arithmetic, independent of fonts.
    static ui::View box(const std::string& id, double w, double h) {
        return ui::Shape::rectangle().fill(ui::Color::black()).frame(w, h).accessibilityIdentifier(id);
    }
    // The order of the children matters: the control comes first, the link second. The link stays
    // 100 by 14 in these tests.
    static ui::View footer(double controlWidth) {
        return ui::CustomLayout(V4HomeFooterRow{}, {box("control", controlWidth, 20), box("link", 100, 14)})
            .accessibilityIdentifier("footer");
    }
    struct Placed {
        ui::Rect footer, control, link;
    };
    static Placed layout(double controlWidth, double width) {
        // The inner frame offers the footer the given width; the outer one pins it to the top
        // leading corner, so its origin is (0, 0).
        ui::ViewGraph graph(footer(controlWidth)
                                .frame({.maxWidth = width, .alignment = ui::Alignment::topLeading()})
                                .frame(width, 200, ui::Alignment::topLeading()));
        graph.layout({width, 200});
        auto at = [&](std::string_view id) { return ui::findByIdentifier(*graph.root(), id)->frame(); };
        return {at("footer"), at("control"), at("link")};
    }
};

TEST_F(V4HomeFooterTest, BothItemsShareALineWhileTheyFitAtTheGapAndStackBelowIt) {
    // 150 + 10 + 100: exactly that width keeps one line.
    Placed one = layout(150, 260);
    EXPECT_EQ(one.footer.size, (ui::Size{260, 20}));
    EXPECT_EQ(one.control.origin, (ui::Point{0, 0}));
    // The link starts at 260 - 100 = 160 and is centred on the control's height: (20 - 14) / 2 =
    // 3.
    EXPECT_EQ(one.link.origin, (ui::Point{160, 3})) << "trailing, centred on the line";

    // One point short of 260 is enough to stack. The link then sits at 259 - 100 = 159 across and
    // 20 + 4 = 24 down.
    Placed stacked = layout(150, 259);
    EXPECT_EQ(stacked.footer.size, (ui::Size{259, 20 + 4 + 14}));
    EXPECT_EQ(stacked.control.origin, (ui::Point{0, 0}));
    EXPECT_EQ(stacked.link.origin, (ui::Point{159, 24})) << "below, at the trailing edge";

    // 10 + 100 would not fit in 50, but an empty control has nothing to stack under. The link
    // keeps its trailing edge at 50 and runs out at the leading side.
    Placed none = layout(0, 50);
    EXPECT_EQ(none.footer.size.height, 20) << "a control of no width never stacks";
    EXPECT_EQ(none.link.minY(), 3);
    EXPECT_EQ(none.link.maxX(), 50);
}

TEST_F(V4HomeFooterTest, WithoutAProposedWidthItAsksForTheOneLineWidthAndTheTallerHeight) {
    // fixedSize leaves both sides of the proposal open, so there is no width that could force
    // stacking: 150 + 10 + 100 = 260, with the taller height of 20.
    ui::ViewGraph graph(footer(150).fixedSize());
    graph.layout({500, 500});
    EXPECT_EQ(ui::findByIdentifier(*graph.root(), "footer")->frame().size, (ui::Size{260, 20}));

    // The layout also has to work with a single child, and then takes its height from that child
    // alone.
    ui::ViewGraph single(
        ui::CustomLayout(V4HomeFooterRow{}, {box("only", 30, 12)}).accessibilityIdentifier("f"));
    single.layout({500, 500});
    EXPECT_EQ(ui::findByIdentifier(*single.root(), "f")->frame().size.height, 12)
        << "a lone item is measured as the second";
}

TEST_F(V4HomeFooterTest, TheOnDemandCapsFollowTheAppearance) {
    struct Case {
        const V4Palette* p;
        std::vector<std::string> expected;
    };
    // Each list holds, in order, the ink, the fill gradient, the border and the shadow as the dump
    // spells them. Each piece is searched for by itself, so their order in the dump does not
    // matter.
    const Case cases[] = {
        {&light,
         {"fg=#1D2B31", "linear(#FFFFFF #F3F6F7)", "border=#10232C29 width=0.5", "shadow=#10232C24 0 0,1"}},
        {&dark,
         {"fg=#E9EFF1", "linear(#2B353B #1C2429)", "border=#FFFFFF12 width=0.5", "shadow=#04080B 0 0,1"}},
    };
    for (const Case& c : cases) {
        ui::ViewGraph graph(V4HomeFooterItems::flipKeycap(*c.p));
        graph.layout({100, 100});
        const std::string dump = ui::dumpTree(*graph.root());
        for (const std::string& piece : c.expected) {
            EXPECT_NE(dump.find(piece), std::string::npos) << piece << " in\n" << dump;
        }
        // The corner radius is checked outside the table because both palettes share it.
        EXPECT_NE(dump.find("rounded-rectangle(4.5 continuous)"), std::string::npos) << dump;
    }
}

} // namespace
