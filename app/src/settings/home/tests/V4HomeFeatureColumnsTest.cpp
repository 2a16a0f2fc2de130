// The home page's two columns: the list at its own width and the stage column asked only the width the
// list leaves, tops aligned.
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settings/home/V4HomeFeatureColumns.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace marlet;
using namespace marlet::testing;

namespace {

// A column as tall as 6000 square points are at the width it is given; it keeps every offer.
struct OfferedWidths {
    // Shared, because the test reads the list after the layout value has gone into the view tree,
    // and sizeThatFits is const and can add to it only through the pointer.
    std::shared_ptr<std::vector<ui::ProposedSize>> offers;

    ui::Size sizeThatFits(ui::ProposedSize proposal, ui::LayoutSubviews&) const {
        offers->push_back(proposal);
        const double width = proposal.width.value_or(300);
        // A width of 300 gives a height of 20. The zero case avoids a division by zero when the
        // list leaves no room.
        return {width, width > 0 ? 6000 / width : 0};
    }
    void placeSubviews(ui::Rect, ui::ProposedSize, ui::LayoutSubviews&) const {}
};

class V4HomeFeatureColumnsTest : public SettingsTextTest {
protected:
    struct Placed {
        ui::Rect columns, list, stage;
        std::vector<ui::ProposedSize> offers;
    };
    // Builds the two columns in a box of the given width, lays them out once and returns the
    // frames with a copy of the offers. The box is 500 tall, but fixedSize drops the height from
    // the proposal, so the columns report their own height.
    static Placed layout(double width, double listHeight) {
        auto offers = std::make_shared<std::vector<ui::ProposedSize>>();
        ui::View list = ui::Shape::rectangle().fill(ui::Color::black()).frame(100, listHeight).accessibilityIdentifier("list");
        ui::View stage = ui::CustomLayout(OfferedWidths{offers}, {}).accessibilityIdentifier("stage");
        ui::ViewGraph graph(ui::View(ui::CustomLayout(V4HomeFeatureColumns{12}, {list, stage}))
                                .fixedSize(false, true)
                                .accessibilityIdentifier("columns")
                                .frame(width, 500, ui::Alignment::topLeading()));
        graph.layout({width, 500});
        auto at = [&](std::string_view id) { return ui::findByIdentifier(*graph.root(), id)->frame(); };
        return {at("columns"), at("list"), at("stage"), *offers};
    }
};

TEST_F(V4HomeFeatureColumnsTest, TheStageColumnIsAskedOnlyTheWidthTheListLeaves) {
    // 412 - 100 for the list - 12 for the gap leaves 300 for the stage.
    const Placed placed = layout(412, 80);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(placed.offers.empty());
    for (const ui::ProposedSize& offer : placed.offers) {
        EXPECT_EQ(offer.width, 300);
        // The missing height comes from the vertical fixedSize in layout; a number here would mean
        // the box's 500 had leaked through.
        EXPECT_EQ(offer.height, std::nullopt);
    }
    EXPECT_EQ(placed.list, (ui::Rect{{0, 0}, {100, 80}}));
    EXPECT_EQ(placed.stage, (ui::Rect{{112, 0}, {300, 20}}));
    EXPECT_EQ(placed.columns.size, (ui::Size{412, 80})) << "as tall as the taller column";
    // With a list of 10 the stage is the taller column, 6000 / 300 = 20.
    EXPECT_EQ(layout(412, 10).columns.size.height, 20);
}

TEST_F(V4HomeFeatureColumnsTest, AListWiderThanTheRoomLeavesTheStageColumnNoWidth) {
    const Placed placed = layout(90, 80);
    ASSERT_FALSE(placed.offers.empty());
    // 90 - 100 - 12 is negative, so the width offered is held at 0 and does not go below it.
    EXPECT_EQ(placed.offers.back().width, 0);
    // The stage still starts after the list and the gap, 100 + 12, although that lies past the
    // room of 90.
    EXPECT_EQ(placed.stage.minX(), 112);
}

} // namespace
