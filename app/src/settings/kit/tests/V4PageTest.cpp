/*
 * Checks the building blocks of a settings page: the page frame with its link to the saved time,
 * the group box, plain rows and rows that act as links. A view is shown in a window of known size,
 * and its frames are compared with sums of margins, gaps and heights. Colours and fills are read
 * as hex values from the text dump, since the tree has no other names for them. Clicks and pointer
 * moves go through the simulated desktop, and their effect is read from the state or counter
 * handed to the view.
 */
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4State.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4LinkRow.hpp"
#include "settings/kit/V4MonthSavedLink.hpp"
#include "settings/kit/V4PageFrame.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/tests/V4KitTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;

namespace {

class V4PageTest : public marlet::testing::V4KitTest {
protected:
    // Fills the optional parts of a row with nothing, so that a test names just the label, the
    // warning and the control it is about.
    V4Row row(std::string label, bool warn = false, ui::View control = {}) {
        return V4Row{InterfaceText::verbatim(std::move(label)),
                     std::nullopt,
                     std::nullopt,
                     std::nullopt,
                     warn,
                     light,
                     std::move(control)};
    }
    // The separators a box draws: thin rectangles in the line colour.
    static std::vector<ui::Rect> separators(ui::HostingWindow& host) {
        std::vector<ui::Rect> out;
        for (ui::Node* n : all(host, "rectangle")) {
            // Row backgrounds are rectangles too, but 52 or more high. The limit of 1 admits the
            // light line of 1 and the dark one of 0.5, and a height of 0 is left out.
            if (n->frame().size.height <= 1 && n->frame().size.height > 0) {
                out.push_back(n->frame());
            }
        }
        return out;
    }
};

} // namespace

TEST_F(V4PageTest, ThePageFrameKeepsItsMarginsAndShowsTheMonthLinkOnlyWithAValue) {
    struct Case {
        bool compact;
        ui::Rect column; // where the content column sits in a 600-point window
        double bottom;   // under it, before what follows the page
    };
    // The column width is the window less both margins: 600 - 2 * 40 = 520, or 600 - 2 * 28 = 544
    // when compact. The height of 0 is a filler that is not compared.
    for (Case c : {Case{false, {{40, 30}, {520, 0}}, 40}, Case{true, {{28, 22}, {544, 0}}, 30}}) {
        // The stack adds no spacing of its own, so the distance to the text below is the page's
        // bottom margin.
        auto host =
            show(ui::VStack(
                     {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                     {ui::View(V4PageFrame{"General"_words, light, c.compact, ui::Text::verbatim("content")}),
                      ui::Text::verbatim("after the page")}),
                 {{0, 0}, {600, 400}});
        // Index 0 is the stack made by this test around the page; the page's own column is the
        // next one in the tree.
        ui::Rect column = all(*host, "vstack")[1]->frame();
        EXPECT_EQ(column.origin, c.column.origin) << c.compact;
        EXPECT_EQ(column.size.width, c.column.size.width) << c.compact;
        EXPECT_NEAR(node(*host, "after the page").frame().minY() - column.maxY(), c.bottom, 1e-9)
            << c.compact;
        EXPECT_EQ(host->find("settings-month-saved"), nullptr) << "no month value, no link";
        // 6 + 26 * 1.4 + 22 = 64.4 points from the top of the column to the content.
        EXPECT_NEAR(node(*host, "content").frame().minY() - column.minY(), 6 + 26 * 1.4 + 22, 1e-9)
            << "the header line is the title's line box with 6 above and 22 below";
    }
}

TEST_F(V4PageTest, TheMonthLinkShowsTheAmountOnceMeasuredAndOpensTheStatistics) {
    // The page gets a pointer to this state through its environment, so it is declared before the
    // windows and outlives them.
    V4State window;
    auto page = [&](double seconds) {
        return ui::View(V4PageFrame{"General"_words, light, false, ui::Text::verbatim("content")})
            .environment<V4MonthSavedKey>(V4MonthSaved{seconds, &window});
    };
    // Under 30 s no amount is given. From there seconds are rounded to whole minutes: 30 s gives 1
    // min, and 3899 s is 64.98 min, shown as 65 min or 1 h 5 min.
    const std::pair<double, std::string_view> amounts[] = {
        {29.9, "still measuring"}, {30, "1 min"}, {3899, "1 h 5 min"}};
    for (auto [seconds, amount] : amounts) {
        auto host = show(page(seconds), {{0, 0}, {600, 400}});
        EXPECT_NE(host->findText(amount), nullptr) << seconds << "\n" << host->dump();
        EXPECT_NE(host->findText("→"), nullptr);
        // The window's 600 less the right margin of 40.
        EXPECT_NEAR(node(*host, "settings-month-saved").frame().maxX(), 560, 1e-9) << "at the trailing end";
    }
    auto host = show(page(600), {{0, 0}, {600, 400}});
    // The click must switch the page of the state passed in, which shows that the link acts
    // through the pointer.
    click(*host, "settings-month-saved");
    EXPECT_EQ(window.page(), V4Page::stats);
}

TEST_F(V4PageTest, AGroupStacksItsHeadingBoxAndFootAndSeparatesOnlyFollowingRows) {
    auto host = show(V4Group{"Dictation"_words,
                             ui::View(ui::Text::verbatim("new")),
                             ui::Text::verbatim("Applies to every app."),
                             light,
                             {row("One"), row("Two"), row("Three")}},
                     {{0, 0}, {400, 400}});
    EXPECT_NE(host->findText("DICTATION"), nullptr) << "the heading is upper-cased";
    EXPECT_NE(host->findText("new"), nullptr);
    std::vector<ui::Rect> lines = separators(*host);
    // Three rows give two lines, because a line belongs to the top of a row that follows another.
    ASSERT_EQ(lines.size(), 2u) << host->dump();
    EXPECT_EQ(lines[0].minY(), all(*host, "V4Row")[1]->frame().minY()) << "at the top of the second row";
    EXPECT_EQ(lines[1].minY(), all(*host, "V4Row")[2]->frame().minY());
    // The line starts at the labels' inset of 18 and runs to the right edge, hence the width 400 -
    // 18 = 382.
    EXPECT_EQ(lines[0].minX(), 18);
    EXPECT_EQ(lines[0].size.width, 400 - 18);
    EXPECT_EQ(lines[0].size.height, 1);

    // The badge is passed without a title on purpose: with no heading to sit beside, it must be
    // dropped.
    auto darkBox = show(V4Group{std::nullopt,
                                ui::View(ui::Text::verbatim("badge")),
                                std::nullopt,
                                dark,
                                {row("One"), row("Two")}},
                        {{0, 0}, {400, 400}});
    ASSERT_EQ(separators(*darkBox).size(), 1u);
    EXPECT_EQ(separators(*darkBox)[0].size.height, 0.5);
    EXPECT_EQ(darkBox->findText("badge"), nullptr) << "a badge shows only with a title";
    // Two rows of 52 and the gap of 22 make 126; a heading or foot left in the layout would make
    // it higher.
    EXPECT_EQ(all(*darkBox, "V4Group").front()->frame().size.height, 2 * 52 + 22)
        << "the box and the gap below it";

    auto single =
        show(V4Group{std::nullopt, std::nullopt, std::nullopt, light, {row("Only")}}, {{0, 0}, {400, 400}});
    EXPECT_TRUE(separators(*single).empty());
}

TEST_F(V4PageTest, RowsAreAtLeast52HighAndGrowWhenTheLabelWraps) {
    auto host = show(ui::View(row("Short")), {{0, 0}, {400, 200}});
    EXPECT_EQ(all(*host, "V4Row").front()->frame().size.height, 52);
    EXPECT_NEAR(node(*host, "Short").frame().minX(), 18, 1e-9);

    // The fixed control of 120 leaves the label up to 260 - 18 - 10 - 120 = 112, so the text has
    // to wrap.
    auto narrow = show(ui::View(row("A label much longer than the narrow window leaves beside the control",
                                    false, ui::Shape::rectangle().fill(light.ctl()).frame(120, 20))),
                       {{0, 0}, {260, 200}});
    const ui::Node& label =
        node(*narrow, "A label much longer than the narrow window leaves beside the control");
    EXPECT_LE(label.frame().maxX(), 260 - 18 - 10 - 120) << "it wraps beside the control";
    EXPECT_GT(label.frame().size.height, 2 * 14) << "on more than one line";
    // The dump adds shown= to a text that is cut short, so its absence means the whole label is
    // visible.
    EXPECT_EQ(ui::dumpLine(label).find("shown="), std::string::npos) << "never cut";
    EXPECT_GT(all(*narrow, "V4Row").front()->frame().size.height, 52);
}

TEST_F(V4PageTest, AWarningRowTintsItsBackgroundAndColoursItsLabel) {
    auto host = show(ui::View(row("Microphone blocked", true)), {{0, 0}, {400, 200}});
    // Colours are resolved to hex first, because the dump prints them in that form.
    EXPECT_NE(
        ui::dumpLine(node(*host, "Microphone blocked")).find("fg=" + light.warn().resolve({}, {}).hex()),
        std::string::npos);
    // The tint covers the full row, 400 by 52, and not just the area behind the label.
    EXPECT_NE(host->dump().find("rectangle (0, 0, 400, 52) fill=#B7602712"), std::string::npos)
        << host->dump();
    auto plain = show(ui::View(row("Microphone")), {{0, 0}, {400, 200}});
    EXPECT_NE(ui::dumpLine(node(*plain, "Microphone")).find("fg=" + light.ink().resolve({}, {}).hex()),
              std::string::npos);
    // A plain row draws the same rectangle with a fully transparent fill, so a warning changes a
    // colour and not the layout.
    EXPECT_NE(plain->dump().find("rectangle (0, 0, 400, 52) fill=#00000000"), std::string::npos);
}

TEST_F(V4PageTest, ALinkRowHighlightsUnderThePointerAndActsAnywhereInIt) {
    int runs = 0;
    auto host = show(V4LinkRow{"Microphone"_words, std::nullopt, "MacBook Air"_words, V4Icon::chev, light,
                               [&] { ++runs; }},
                     {{0, 0}, {400, 200}});
    // Searched for before the pointer comes, while it is over the row and after it has left, so a
    // highlight that sticks is caught.
    std::string hover = "fill=" + light.hover().resolve({}, {}).hex();
    EXPECT_EQ(host->dump().find(hover), std::string::npos);
    EXPECT_NE(host->findText("MacBook Air"), nullptr);
    // The middle of the 400 by 52 row, away from the label on the left and the value and chevron
    // on the right.
    moveMouse(host->screenPoint({200, 26}));
    EXPECT_NE(host->dump().find("rectangle (0, 0, 400, 52) " + hover), std::string::npos) << host->dump();
    desktop.inputEvents().click(host->screenPoint({200, 26}));
    clock.runUntilIdle();
    EXPECT_EQ(runs, 1) << "the empty middle of the row acts";
    // At y = 150 the pointer is still in the window but below the row, which ends at 52.
    moveMouse(host->screenPoint({200, 150}));
    EXPECT_EQ(host->dump().find(hover), std::string::npos);
    const ui::Node& chevron = *all(*host, "V4IconView").front();
    EXPECT_EQ(chevron.frame().size, (ui::Size{13, 13}));
    // The chevron ends 18 short of the right edge, the same inset as the label has on the left.
    EXPECT_EQ(chevron.frame().maxX(), 400 - 18);
}
