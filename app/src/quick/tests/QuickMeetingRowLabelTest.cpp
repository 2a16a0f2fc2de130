/*
 * Checks the layout and the spoken text of a meeting's row label, and the hover and click of the
 * compact button. Labels are shown in a hosting window of known size, then nodes are found by
 * their text and their frames compared, while accessibility is read from the dump. Items are
 * filled in by hand, so the label is tested apart from the code that makes them.
 */
#include "quick/QuickMeetingRowLabel.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/Text.hpp"
#include "quick/CompactHoverButton.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gmock/gmock.h>
#include <optional>

namespace marlet {
namespace {

namespace ui = platform::ui;

class QuickMeetingRowLabelTest : public testing::AppUiTest {
protected:
    // The spoken text is passed apart from the visible pieces, so a test can leave it empty and
    // see what is spoken in its place.
    static QuickMeetingItem item(std::string progress, std::string spoken) {
        QuickMeetingItem made;
        made.id = "2026-01-01 10-00";
        made.title = "Weekly sync";
        made.context = "1 Jan 10:00 · Zoom";
        made.progress = std::move(progress);
        made.statusIcon = "checkmark.circle";
        made.accessibilityText = std::move(spoken);
        return made;
    }
    // The window has the same size as the framed label, so node frames can be compared with plain
    // numbers from the left edge.
    std::shared_ptr<ui::HostingWindow> showLabel(QuickMeetingItem shown, QuickPanelScreenLayout layout) {
        return show(ui::View(QuickMeetingRowLabel{std::move(shown), Water(false, {}, false), layout})
                        .frame(300, 72, ui::Alignment::top())
                        .accessibilityIdentifier("row"),
                    {{0, 0}, {300, 72}});
    }
};

TEST_F(QuickMeetingRowLabelTest, TheLabelShowsTheIconBesideItsLinesAndSpeaksAsOne) {
    auto host = showLabel(item("12 min · Transcript", "Weekly sync, 1 January, Zoom, 12 min, Transcript"),
                          QuickPanelScreenLayout::standard());
    const auto& title = node(*host, "Weekly sync");
    const auto& context = node(*host, "1 Jan 10:00 · Zoom");
    const auto& progress = node(*host, "12 min · Transcript");
    EXPECT_EQ(title.frame().minX(), 16 + 6) << host->dump();
    EXPECT_EQ(context.frame().minX(), title.frame().minX());
    // Each line starts 2 points below the end of the one above. The small tolerance covers
    // rounding in the sums.
    EXPECT_NEAR(context.frame().minY(), title.frame().maxY() + 2, 1e-9);
    EXPECT_NEAR(progress.frame().minY(), context.frame().maxY() + 2, 1e-9);
    const std::string dump = host->dump();
    EXPECT_THAT(dump, ::testing::HasSubstr("checkmark.circle"));
    EXPECT_THAT(dump, ::testing::HasSubstr("label=\"Weekly sync, 1 January, Zoom, 12 min, Transcript\""));
    // The title is hidden from accessibility because the row speaks one joined label; otherwise it
    // would be read twice.
    EXPECT_THAT(ui::dumpLine(title), ::testing::HasSubstr("ax-hidden"));
}

// Long texts in a narrow row: the title and the progress keep to one line, the context to two.
TEST_F(QuickMeetingRowLabelTest, LongLinesWrapOnlyInTheContext) {
    const std::string longText = "a rather long line of words that cannot fit into the row at all";
    // A row with short texts is measured first. Its line heights serve as the unit for the long
    // texts, so the test does not depend on the font's size.
    auto shortRow = showLabel(item("12 min", ""), QuickPanelScreenLayout::standard());
    const double titleLine = node(*shortRow, "Weekly sync").frame().size.height;
    const double smallLine = node(*shortRow, "12 min").frame().size.height;
    auto made = item(longText + " (progress)", "");
    made.title = longText + " (title)";
    // Three copies of the text need far more than two lines at a width of 160, so a height of two
    // lines shows that the context is cut off there.
    made.context = longText + " " + longText + " " + longText + " (context)";
    auto host =
        show(ui::View(QuickMeetingRowLabel{made, Water(false, {}, false), QuickPanelScreenLayout::standard()})
                 .frame(160, 120, ui::Alignment::top()),
             {{0, 0}, {160, 120}});
    EXPECT_NEAR(node(*host, made.title).frame().size.height, titleLine, 1e-9) << host->dump();
    EXPECT_NEAR(node(*host, made.progress).frame().size.height, smallLine, 1e-9);
    // Two lines set together need not be exactly twice as high as one line, hence the wider
    // tolerance.
    EXPECT_NEAR(node(*host, made.context).frame().size.height, 2 * smallLine, 1.5);
    // Stays empty when no icon is found, which makes the check below fail instead of passing on a
    // default number.
    std::optional<double> iconTop;
    shortRow->graph().forEach([&](ui::Node& each) {
        if (ui::dumpLine(each).starts_with("image \"checkmark.circle\"")) {
            iconTop = each.frame().minY();
        }
    });
    EXPECT_EQ(iconTop, 2) << "the icon sits 2 points down";
}

TEST_F(QuickMeetingRowLabelTest, AnEmptyProgressLeavesTwoLinesAndTheTitleSpeaksWithoutAText) {
    auto host = showLabel(item("", ""), QuickPanelScreenLayout::forVisibleSize({800, 500}));
    // An empty progress must leave no text node at all, not one with nothing in it.
    EXPECT_THAT(host->dump(), ::testing::Not(::testing::HasSubstr("text \"\"")));
    EXPECT_THAT(host->dump(), ::testing::HasSubstr("label=\"Weekly sync\""));
    const double gs = QuickPanelScreenLayout::forVisibleSize({800, 500}).geometryScale;
    // Makes sure that this screen size really shrinks the layout; at a scale of 1 the next check
    // would say nothing about scaling.
    ASSERT_LT(gs, 1);
    EXPECT_NEAR(node(*host, "Weekly sync").frame().minX(), (16 + 6) * gs, 1e-9);
}

TEST_F(QuickMeetingRowLabelTest, AHoverButtonBuildsItsLabelWithTheHoverAndActsOnAClick) {
    int runs = 0;
    // The 80 by 30 label is centred in 200 by 100, so it covers 60 to 140 across and 35 to 65
    // down. The point (100, 50) is therefore over it and (10, 5) is away from it. The content
    // shape makes the whole rectangle react, not just the letters.
    auto host =
        show(ui::View(CompactHoverButton{[&] { ++runs; },
                                         [](bool hovered) {
                                             return ui::View(ui::Text::verbatim(hovered ? "over" : "away"))
                                                 .frame(80, 30)
                                                 .contentShape(ui::Shape::rectangle());
                                         }})
                 .frame(200, 100),
             {{0, 0}, {200, 100}});
    EXPECT_NE(host->findText("away"), nullptr);
    moveMouse(host->screenPoint({100, 50}));
    EXPECT_NE(host->findText("over"), nullptr) << host->dump();
    // Hovering changes the label but must not run the action.
    EXPECT_EQ(runs, 0);
    desktop.inputEvents().click(host->screenPoint({100, 50}));
    clock.runUntilIdle();
    EXPECT_EQ(runs, 1);
    moveMouse(host->screenPoint({10, 5}));
    EXPECT_NE(host->findText("away"), nullptr);
}

} // namespace
} // namespace marlet
