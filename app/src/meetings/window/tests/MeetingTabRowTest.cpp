/*
 * Checks how the tab row and its speakers pill react to width, disabling and a missing document.
 * row() builds a row whose actions raise two counters in the fixture, and host() shows it in a
 * window 60 points high; the tests then click by identifier and read the counters, or search the
 * dump. The pill's square shape is measured on its own.
 */
#include "meetings/window/MeetingTabRow.hpp"

#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Image.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

namespace ui = platform::ui;
using ::testing::HasSubstr;
using ::testing::Not;

class MeetingTabRowTest : public testing::AppUiTest {
protected:
    Water w{false, MarletMaterialPalette::current(), false};
    // All three tabs raise the same counter, so it tells that a tab was pressed, not which one.
    int clicked = 0;
    int toggled = 0;

    MeetingTabRow row(bool disabled, bool withSpeakers, bool waiting = false) {
        std::vector<MeetingTabRow::Tab> tabs{
            {"transcript", "Расшифровка"_words, "text.alignleft", true, true, [this] { ++clicked; }},
            {"notes", "Заметки"_words, "list.bullet", false, true, [this] { ++clicked; }},
            {"summary", "Выжимка"_words, "doc.text", false, false, [this] { ++clicked; }},
        };
        std::optional<MeetingTabRow::Speakers> speakers;
        if (withSpeakers) {
            // The first two numbers are what the pill shows as "0/1".
            speakers = MeetingTabRow::Speakers{0, 1, waiting, false, [this] { ++toggled; }};
        }
        return {tabs, speakers, w, disabled};
    }
    std::shared_ptr<ui::HostingWindow> host(MeetingTabRow value, double width) {
        return show(ui::View(std::move(value)), {{0, 0}, {width, 60}});
    }
};

TEST_F(MeetingTabRowTest, NarrowingDropsTheWordFirstThenTheSymbolsButNeverTitlesOrCount) {
    struct Case {
        double width;
        bool word;
        bool symbols;
    };
    // 460 costs the pill its word and 330 the symbols as well. At 120 there is nothing further to
    // drop, so titles and count must still be there.
    for (const Case& c : std::vector<Case>{{700, true, true}, {460, false, true}, {330, false, false}, {120, false, false}}) {
        auto window = host(row(false, true), c.width);
        std::string dump = window->dump();
        EXPECT_EQ(window->findText("Спикеры") != nullptr, c.word) << c.width << dump;
        EXPECT_EQ(dump.find("text.alignleft") != std::string::npos, c.symbols) << c.width;
        EXPECT_THAT(dump, HasSubstr("\"Выжимка\""));
        EXPECT_THAT(dump, HasSubstr("\"0/1\""));
    }
}

TEST_F(MeetingTabRowTest, AMissingDocumentIsMarkedAndDisabledTabsLeaveThePillWorking) {
    auto window = host(row(true, true), 700);
    // The mark comes from the summary, the one tab set up without a document.
    EXPECT_EQ(window->dump().find("plus.circle") != std::string::npos, true);
    click(*window, "meetings-tab-notes");
    click(*window, "meetings-speakers-pill");
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(toggled, 1);

    auto enabled = host(row(false, true), 700);
    click(*enabled, "meetings-tab-summary");
    // Still 1 in total, as the click on the disabled row did not count. A tab without a document
    // can be pressed.
    EXPECT_EQ(clicked, 1);
}

TEST_F(MeetingTabRowTest, TheWaitingDotAndTheAbsentPill) {
    auto waiting = host(row(false, true, true), 700);
    EXPECT_EQ(node(*waiting, "meetings-speakers-waiting").frame().size, (platform::Size{6, 6}));
    auto none = host(row(false, false), 700);
    EXPECT_THAT(none->dump(), Not(HasSubstr("meetings-speakers-pill")));
    // With no pill the tabs still start at the left edge.
    EXPECT_EQ(node(*none, "meetings-tab-transcript").frame().minX(), 0);
}

TEST_F(MeetingTabRowTest, ASquarePillIs25PointsWideWhateverItsSymbol) {
    for (double size : {10.0, 30.0}) {
        auto window = show(MeetingPillShape{w, false, std::nullopt, true}
                               .body(ui::Image::system("trash").frame(size, size))
                               .accessibilityIdentifier("square"),
                           {{0, 0}, {200, 100}});
        auto frame = node(*window, "square").frame();
        EXPECT_EQ(frame.size.width, MeetingPillShape::side) << size;
        // The height is the symbol plus 10, but at least the side: 10 gives 20 and is raised to
        // 25, while 30 gives 40. The width stays 25 even around the wider symbol.
        EXPECT_EQ(frame.size.height, std::max(MeetingPillShape::side, size + 10)) << size;
    }
}

} // namespace
} // namespace marlet
