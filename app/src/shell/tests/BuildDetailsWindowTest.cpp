#include "shell/BuildDetailsRows.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
namespace W = BuildDetailsWindow;

namespace {

class BuildDetailsRowsTest : public marlet::testing::AppUiTest {
protected:
    static constexpr double contentWidth = W::width - 2 * W::padding;

    std::shared_ptr<ui::HostingWindow> shown(std::vector<ui::View> rows) {
        return show(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = W::rowGap}, rows),
                    {{100, 100}, {contentWidth, 200}});
    }
    static ui::TextFieldControl& field(ui::HostingWindow& host, std::string_view text) {
        return static_cast<ui::TextFieldControl&>(*ui::hostedControl(*host.findText(text)));
    }
};

} // namespace

TEST_F(BuildDetailsRowsTest, FiveDetailRowsStackToTheWindowsContentHeight) {
    std::vector<ui::View> rows = W::makeDetailRows(
        {{"Version", "1.4"}, {"Branch", "main"}, {"Commit", "abc1234"}, {"Edits", "no"}, {"Built", "today"}},
        contentWidth);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(W::stackHeight(rows, 2 * W::padding - W::rowGap), 132);
    EXPECT_TRUE(W::makeDetailRows({}, contentWidth).empty());
    EXPECT_TRUE(W::makeChangeRows({}, contentWidth).empty());
    EXPECT_EQ(W::stackHeight({}, 27), 27);
}

TEST_F(BuildDetailsRowsTest, LongTextsAreTruncatedOnOneLineAndOnlyValuesAndChangesSelect) {
    std::string commit = "a-very-long-commit-value-" + std::string(60, 'x') + "-that-ends-here";
    std::string change = "A change line long enough to be cut off at its end " + std::string(40, 'y');
    std::vector<ui::View> rows = W::makeDetailRows({{"Commit", commit}}, contentWidth);
    for (ui::View& row : W::makeChangeRows({change}, contentWidth)) {
        rows.push_back(row);
    }
    auto host = shown(rows);
    ui::TextFieldControl& label = field(*host, "Commit");
    ui::TextFieldControl& value = field(*host, commit);
    ui::TextFieldControl& line = field(*host, "· " + change);
    EXPECT_EQ(label.frame(), (ui::Rect{{0, 0}, {132, 16}}));
    EXPECT_EQ(value.frame(), (ui::Rect{{132, 0}, {contentWidth - 132, 16}}));
    EXPECT_EQ(line.frame(), (ui::Rect{{0, 21}, {contentWidth, 16}}));
    EXPECT_FALSE(label.acceptsFirstResponder());
    EXPECT_TRUE(value.acceptsFirstResponder());
    EXPECT_TRUE(line.acceptsFirstResponder());
    EXPECT_EQ(value.truncation, ui::TruncationMode::middle);
    EXPECT_EQ(line.truncation, ui::TruncationMode::tail);
    std::string dump = host->dump();
    EXPECT_NE(dump.find("shown=\"a-very-long-commit-va…xxxxxx-that-ends-here\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("shown=\"· A change line long enough to be cut off at its end yyyyyyyyyyyyyy…\""),
              std::string::npos);
}
