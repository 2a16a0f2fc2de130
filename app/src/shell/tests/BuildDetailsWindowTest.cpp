/*
 * Checks the window that lists a developer build's stamp as rows of label and value, with optional
 * change lines below. The first fixture hosts the views from rowViews and changeViews in a bare
 * window to measure columns, truncation and selection. The second goes through the shared
 * BuildDetailsWindow and checks the real panel: when it opens, its size and place, and its release
 * on closing. There the stamp comes either as an argument to show() or, for show() without one,
 * from the bundle's info. Heights are worked out from rows of 16 points, gaps of 5 and a padding
 * of 16.
 */
#include "shell/BuildDetailsWindow.hpp"

#include "common/Localization.hpp"
#include "common/QuickPanelBuild.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
namespace ui = platform::ui;
using W = BuildDetailsWindow;

namespace {

class BuildDetailsWindowRowsTest : public marlet::testing::AppUiTest {
protected:
    // 440 - 2 * 16 = 408, the width the rows get inside the real panel, so frames measured here
    // hold there too.
    static constexpr double contentWidth = W::width - 2 * W::padding;

    // Stacks the rows with the gap that stackHeight counts. The height of 200 leaves room to spare
    // for the two rows these tests show.
    std::shared_ptr<ui::HostingWindow> shown(std::vector<ui::View> rows) {
        return show(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = W::rowGap}, rows),
                    {{100, 100}, {contentWidth, 200}});
    }
    // The text is looked up whole even where the control shows it cut. It must belong to a text
    // field in the host, since the cast does not check.
    static ui::TextFieldControl& field(ui::HostingWindow& host, std::string_view text) {
        return static_cast<ui::TextFieldControl&>(*ui::hostedControl(*host.findText(text)));
    }
};

} // namespace

TEST_F(BuildDetailsWindowRowsTest, FiveDetailRowsStackToTheWindowsContentHeight) {
    std::vector<ui::View> rows = W::rowViews(
        {{"Version", "1.4"}, {"Branch", "main"}, {"Commit", "abc1234"}, {"Edits", "no"}, {"Built", "today"}},
        contentWidth);
    ASSERT_EQ(rows.size(), 5u);
    // Each row counts 16 + 5, one gap more than the stack has, so the start value gives one gap
    // back: 32 - 5 = 27, and 27 + 5 * 21 = 132.
    EXPECT_EQ(W::stackHeight(rows, 2 * W::padding - W::rowGap), 132);
    EXPECT_TRUE(W::rowViews({}, contentWidth).empty());
    EXPECT_TRUE(W::changeViews({}, contentWidth).empty());
    // Without views the start value comes back unchanged.
    EXPECT_EQ(W::stackHeight({}, 27), 27);
}

TEST_F(BuildDetailsWindowRowsTest, LongTextsAreTruncatedOnOneLineAndOnlyValuesAndChangesSelect) {
    // The recognisable ending tells a cut in the middle, which keeps it, from a cut at the end,
    // which would lose it.
    std::string commit = "a-very-long-commit-value-" + std::string(60, 'x') + "-that-ends-here";
    std::string change = "A change line long enough to be cut off at its end " + std::string(40, 'y');
    std::vector<ui::View> rows = W::rowViews({{"Commit", commit}}, contentWidth);
    // The change goes into the same stack as the row, which puts it at y = 16 + 5 = 21.
    for (ui::View& row : W::changeViews({change}, contentWidth)) {
        rows.push_back(row);
    }
    auto host = shown(rows);
    ui::TextFieldControl& label = field(*host, "Commit");
    ui::TextFieldControl& value = field(*host, commit);
    // changeViews puts the bullet in front; the change itself is passed without it.
    ui::TextFieldControl& line = field(*host, "· " + change);
    EXPECT_EQ(label.frame(), (ui::Rect{{0, 0}, {132, 16}}));
    // The value takes what the label column leaves: 408 - 132 = 276.
    EXPECT_EQ(value.frame(), (ui::Rect{{132, 0}, {contentWidth - 132, 16}}));
    EXPECT_EQ(line.frame(), (ui::Rect{{0, 21}, {contentWidth, 16}}));
    // Accepting first responder stands for being selectable: the label refuses it, the value and
    // the change line take it.
    EXPECT_FALSE(label.acceptsFirstResponder());
    EXPECT_TRUE(value.acceptsFirstResponder());
    EXPECT_TRUE(line.acceptsFirstResponder());
    EXPECT_EQ(value.truncation, ui::TruncationMode::middle);
    EXPECT_EQ(line.truncation, ui::TruncationMode::tail);
    std::string dump = host->dump();
    // The middle cut keeps 22 characters on either side of the ellipsis; the change line below
    // keeps its beginning alone.
    EXPECT_NE(dump.find("shown=\"a-very-long-commit-val…xxxxxxx-that-ends-here\""), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("shown=\"· A change line long enough to be cut off at its end yyyyyyyyyyyyyyyyyy…\""),
              std::string::npos);
}

TEST_F(BuildDetailsWindowRowsTest, TheLabelColumnWidensToShowItsLongestLabelWhole) {
    // `longest` is the label that sets the column's width, and `widens` tells whether that goes
    // beyond W::labelWidth.
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;
        std::string longest;
        bool widens;
    };
    // The last two cases hold the same rows in opposite order, so the width cannot depend on the
    // longest label coming first or last.
    const Case cases[] = {
        {{{"Version", "1.4"}, {"Uncommitted edits", "yes"}}, "Uncommitted edits", false},
        {{{"Версия", "1.4"}, {"Незакоммиченные правки", "да"}}, "Незакоммиченные правки", true},
        {{{"Незакоммиченные правки", "да"}, {"Версия", "1.4"}}, "Незакоммиченные правки", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longest);
        auto host = shown(W::rowViews(c.rows, contentWidth));
        const ui::Rect label = field(*host, c.longest).frame();
        // The first row's value is measured, whichever row has the longest label. In the second
        // case its own label is the short one, so its x shows that the rows share one column.
        const ui::Rect value = field(*host, c.rows.front().second).frame();
        EXPECT_EQ(label.size.width > W::labelWidth, c.widens);
        EXPECT_EQ(value.origin.x, label.size.width) << "every value starts after the one column";
        const std::string dump = host->dump();
        EXPECT_EQ(dump.find("…"), std::string::npos) << dump;
    }
}

namespace {

class BuildDetailsWindowTest : public marlet::testing::UiTestOn<marlet::testing::InstalledAppTest> {
protected:
    // Lays `extra` over a full developer stamp: a key already there is replaced, a new one is
    // added. info({{"MarletBuildChannel", "release"}}) thus changes the channel and keeps the
    // other four keys.
    static platform::Json info(platform::Json extra) {
        platform::Json stamp{{"CFBundleIdentifier", "com.marlet"},
                             {"MarletBuildChannel", "developer"},
                             {"MarletBuildBranch", "claude/status-menu-abc1234"},
                             {"MarletBuildCommit", "abc1234"},
                             {"MarletBuildTime", "2026-12-17 19:00"}};
        // Lets info({}) give the plain stamp whether or not the empty braces make an object.
        if (extra.is_object()) {
            stamp.update(extra);
        }
        return stamp;
    }
    std::vector<std::string> detailLines() const { return logLinesStarting("build details:"); }

    BuildDetailsWindow& details = BuildDetailsWindow::shared();
};

} // namespace

TEST_F(BuildDetailsWindowTest, OutsideADeveloperBuildNoWindowOpens) {
    // The rest of the stamp is complete, so the channel alone causes the refusal.
    details.show(QuickPanelBuildDetails(info({{"MarletBuildChannel", "release"}})));
    EXPECT_EQ(details.panel(), nullptr);
    EXPECT_TRUE(desktop.windows().windows().empty());
    EXPECT_EQ(detailLines(), std::vector<std::string>{"build details: refused outside a developer build"});
}

TEST_F(BuildDetailsWindowTest, RowsWithoutChangesMakeAFloatingPanelWithoutTheSectionHeader) {
    details.show(QuickPanelBuildDetails(info({})));
    ASSERT_NE(details.panel(), nullptr);
    auto& window = details.panel()->window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.title(), "Build details");
    EXPECT_EQ(window.styleMask(), platform::WindowStyle::titled | platform::WindowStyle::closable)
        << "a title bar with its title and a close button";
    EXPECT_TRUE(window.isNonactivatingPanel());
    EXPECT_EQ(window.level(), platform::WindowLevel::floating);
    // Five rows of 16 points with gaps of 5 between them, inside a padding of 16, below the title bar.
    EXPECT_EQ(details.panel()->contentSize(), (platform::Size{440, 32 + 5 * 16 + 4 * 5}));
    // The title bar adds 28 to the content's 132, which makes 160.
    EXPECT_EQ(window.frame().size.height, 28 + 32 + 5 * 16 + 4 * 5);
    const auto visible = desktop.screens().mainScreen()->visibleFrame;
    EXPECT_DOUBLE_EQ(window.frame().minX() + 220, visible.minX() + visible.size.width / 2) << "centred";
    // The header appears together with change lines, and this stamp has none.
    EXPECT_EQ(details.panel()->findText("This build"), nullptr);
    ASSERT_NE(details.panel()->findText("abc1234"), nullptr) << details.panel()->dump();
    // A y of 16 is the top row, right under the padding. The column starts at 16 + 132 = 148 and
    // the value is 440 - 32 - 132 = 276 wide.
    EXPECT_EQ(ui::hostedControl(*details.panel()->findText("abc1234"))->frame(),
              (ui::Rect{{16 + W::labelWidth, 16}, {440 - 2 * 16 - W::labelWidth, 16}}))
        << "a value runs from the label column to the padding";
    EXPECT_EQ(detailLines(), std::vector<std::string>{"build details: shown (0 changes)"});
}

TEST_F(BuildDetailsWindowTest, ChangeLinesFollowTheSectionHeader) {
    details.show(
        QuickPanelBuildDetails(info({{"MarletBuildChange0", "first"}, {"MarletBuildChange1", "second"}})));
    ASSERT_NE(details.panel(), nullptr);
    auto& host = *details.panel();
    // The header keeps the section gap of 14 above it instead of a row gap.
    EXPECT_EQ(host.contentSize().height, 132 + 24 + 5 + 2 * (16 + 5));
    const auto* header = host.findText("This build");
    const auto* first = host.findText("· first");
    ASSERT_NE(header, nullptr) << host.dump();
    ASSERT_NE(first, nullptr);
    // Top down: the padding, five rows with their gaps, then the header's 15 points at the bottom of
    // its 24.
    const auto headerFrame = header->frame();
    // Comparing the middle, 137.5, keeps the check independent of the height of the text's own
    // frame.
    EXPECT_DOUBLE_EQ(headerFrame.minY() + headerFrame.size.height / 2, 16 + 5 * 21 + 9 + 7.5);
    // The first change starts one row gap below the header: 16 + 105 + 24 + 5 = 150.
    EXPECT_EQ(first->frame().minY(), 16 + 5 * 21 + 24 + 5);
    EXPECT_EQ(first->frame().minX(), 16);
    EXPECT_NE(host.findText("· second"), nullptr);
    EXPECT_EQ(detailLines().back(), "build details: shown (2 changes)");
}

TEST_F(BuildDetailsWindowTest, ShowingAgainBringsTheOpenWindowForwardAndClosingReleasesIt) {
    // show() without an argument takes the stamp from the bundle, so it has to be set before the
    // call.
    bundle.setInfo(info({}));
    details.show();
    auto first = details.panel();
    ASSERT_NE(first, nullptr);
    // Ordering out hides the window without closing it, so the panel is kept and the next show()
    // reuses it.
    first->window().orderOut();
    details.show();
    EXPECT_EQ(details.panel(), first) << "the same window";
    EXPECT_TRUE(first->window().isVisible());
    EXPECT_EQ(desktop.windows().windows().size(), 1u);

    first->window().close();
    EXPECT_EQ(details.panel(), nullptr) << "forgotten as it closes";
    std::weak_ptr<ui::HostingWindow> released = first;
    // The test gives up its own reference first, and queued work may then run out. A window still
    // alive after that is held by something else.
    first.reset();
    clock.runUntilIdle();
    EXPECT_TRUE(released.expired());

    bundle.setInfo(info({{"MarletBuildCommit", "def5678"}}));
    details.show();
    ASSERT_NE(details.panel(), nullptr);
    EXPECT_NE(details.panel()->findText("def5678"), nullptr) << "a fresh window with the current stamp";
    // Three calls of show() leave two lines: bringing the hidden window forward logs nothing.
    EXPECT_EQ(detailLines().size(), 2u);
}
