// Two items side by side: the first at its own width and the second asked only the width the first
// leaves, tops aligned.
#include "settings/home/V4HomeSideBySide.hpp"

#include "platform/ui/Inspection.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace marlet;
using namespace marlet::testing;

namespace {

// An item as tall as 6000 square points are at the width it is given; it keeps every offer.
struct OfferedWidths {
    // Shared because sizeThatFits() is const and the layout is handed over to the view tree, while
    // the test still has to read the offers afterwards.
    std::shared_ptr<std::vector<ui::ProposedSize>> offers;

    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews&) const {
        offers->push_back(proposal);
        const double width = proposal.width.value_or(300);
        // The height falls as the width grows, so a wrong offer shows up in the frame: 300 wide
        // gives 20 high. A width of 0 gives height 0 instead of a division by zero, and no
        // proposed width counts as 300.
        return {width, width > 0 ? 6000 / width : 0};
    }
    void placeSubviews(ui::Rect, ui::ProposedSize, ui::LayoutSubviews&) const {}
};

class V4HomeSideBySideTest : public SettingsTextTest {
protected:
    struct Placed {
        ui::Rect pair, first, second;
        std::vector<ui::ProposedSize> offers;
    };
    static Placed layout(double width, double firstHeight) {
        auto offers = std::make_shared<std::vector<ui::ProposedSize>>();
        ui::View first = ui::Shape::rectangle()
                             .fill(ui::Color::black())
                             .frame(100, firstHeight)
                             .accessibilityIdentifier("first");
        ui::View second = ui::CustomLayout(OfferedWidths{offers}, {}).accessibilityIdentifier("second");
        // The fixed vertical size makes the pair take its own height instead of the 500 around it,
        // and the top leading frame puts its origin at 0, 0, so the expected frames can be read as
        // plain offsets.
        ui::ViewGraph graph(ui::View(ui::CustomLayout(V4HomeSideBySide{12}, {first, second}))
                                .fixedSize(false, true)
                                .accessibilityIdentifier("pair")
                                .frame(width, 500, ui::Alignment::topLeading()));
        graph.layout({width, 500});
        auto at = [&](std::string_view id) { return ui::findByIdentifier(*graph.root(), id)->frame(); };
        return {at("pair"), at("first"), at("second"), *offers};
    }
};

// Of 412 points the first item takes 100 and the gap 12, which leaves 300. This must hold for
// every offer, measuring passes included, as a single wider one could give the pair a wrong
// height.
TEST_F(V4HomeSideBySideTest, TheSecondIsAskedOnlyTheWidthTheFirstLeaves) {
    const Placed placed = layout(412, 80);
    ASSERT_FALSE(placed.offers.empty());
    for (const ui::ProposedSize& offer : placed.offers) {
        EXPECT_EQ(offer.width, 300);
        EXPECT_EQ(offer.height, std::nullopt);
    }
    EXPECT_EQ(placed.first, (ui::Rect{{0, 0}, {100, 80}}));
    EXPECT_EQ(placed.second, (ui::Rect{{112, 0}, {300, 20}}));
    EXPECT_EQ(placed.pair.size, (ui::Size{412, 80})) << "as tall as the taller item";
    // With a first item only 10 high, the second's 20 decides the height.
    EXPECT_EQ(layout(412, 10).pair.size.height, 20);
}

TEST_F(V4HomeSideBySideTest, AFirstWiderThanTheRoomLeavesTheSecondNoWidth) {
    const Placed placed = layout(90, 80);
    ASSERT_FALSE(placed.offers.empty());
    // 90 - 100 - 12 is -22, which must reach the second item as 0 and not as a negative width. It
    // is still placed after the first item and the gap, at 112, outside the room given.
    EXPECT_EQ(placed.offers.back().width, 0);
    EXPECT_EQ(placed.second.minX(), 112);
}

} // namespace
