// The Statistics page's help card and share sheet in the launched app, over the statistics fixture's
// five years written before launch: the settings window's root on the Statistics page opens the
// potential card from its "?", and the share sheet copies and saves the shown month's card.

#include "platform/foundation/Calendar.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/SliderControl.hpp"
#include "settings/home/V4HelpCard.hpp"
#include "settingswindow/V4Root.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "tests/e2e/desk/AppDesk.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace marlet;
namespace ui = platform::ui;

namespace {

// Prepares a launched app that already has statistics, which the tests then reach through a
// settings window of their own. The constructor sets the clock, writes the fixture and only then
// launches, so the app starts with both the date and the data in place. The fixture class below
// puts the window on top and sends clicks and scrolling through the desktop's input events,
// running the clock until idle after each so that results can be read at once.
class StatsDesk : public marlet::testing::AppDesk {
public:
    StatsDesk() {
        clock.setNow(tools::StatsFixture::defaultNow());
        written = tools::StatsFixture::write(MonthlyStatsStore::defaultFileURL());
        launch();
    }
    // Keeps the outcome of the write for `SetUp`, because a fatal gtest assertion cannot be used
    // in a constructor.
    bool written = false;
};

class StatsShareEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.written);
        // The page is chosen before the root is built, so the window's first content is already
        // Statistics.
        v4.open(V4Page::stats);
        window = ui::HostingWindow::make({.title = "Settings", .frame = {{0, 0}, V4State::windowSize}},
                                         V4Root{&st, &v4, nullptr});
        desk.desktop.application().activate();
        window->window().makeKeyAndOrderFront();
        desk.clock.runUntilIdle();
    }
    // Tries the identifier first and the visible text second, so an identifier wins when both
    // match.
    ui::Node& node(std::string_view identifierOrText) {
        ui::Node* found = window->find(identifierOrText);
        if (!found) {
            found = window->findText(identifierOrText);
        }
        EXPECT_NE(found, nullptr) << identifierOrText << " in\n" << window->dump();
        return *found;
    }
    void clickAt(ui::Point at) {
        desk.desktop.inputEvents().click(window->screenPoint(at));
        desk.clock.runUntilIdle();
    }
    void click(std::string_view identifierOrText) {
        // The frame is read at the moment of the click, so the centre is right even after
        // scrolling has moved the view.
        ui::Rect f = node(identifierOrText).frame();
        clickAt({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2});
    }
    // Scrolls the page until the view is in the window's upper part, as the person would.
    void scrollTo(std::string_view identifierOrText) {
        // The pointer is put over the page first so that the scroll goes there. A view whose top
        // is at 700 gives -(700 - 100) = -600, which brings it to about 100 if the page can scroll
        // that far.
        desk.desktop.inputEvents().moveMouse(window->screenPoint({450, 320}));
        desk.desktop.inputEvents().scroll(-(node(identifierOrText).frame().minY() - 100));
        desk.clock.runUntilIdle();
    }
    bool shows(std::string_view text) { return window->findText(text) != nullptr; }
    std::optional<ui::Bitmap> pasted() {
        auto items = desk.desktop.pasteboard().items();
        EXPECT_EQ(items.size(), 1u);
        // The expectation above only records a failure, so this return keeps `items[0]` from being
        // read on an empty pasteboard.
        if (items.size() != 1) {
            return std::nullopt;
        }
        EXPECT_EQ(items[0]->types(), std::vector<std::string>{"public.png"});
        return ui::Bitmap::fromPngData(items[0]->data("public.png").value_or(""));
    }

    StatsDesk desk;
    PrefsState st{tools::StatsFixture::defaultNow()};
    V4State v4;
    std::shared_ptr<ui::HostingWindow> window;
};

TEST_F(StatsShareEndToEndTest, ThePotentialCardOpensUnderItsButtonAndItsSliderDoublesTheEstimate) {
    scrollTo("help-potential");
    ui::Rect button = node("help-potential").frame();
    click("help-potential");
    ASSERT_NE(window->find("help-card-potential"), nullptr) << window->dump();
    ui::Rect card = node("help-card-potential").frame();
    // The card may lie below or above the button; only a vertical overlap fails.
    EXPECT_TRUE(card.minY() >= button.maxY() || card.maxY() <= button.minY()) << "beside its button";
    EXPECT_TRUE(shows("Dictate 25%"));
    V4StatsModel model = V4RootStatistics::model(st);
    double at25 = V4HelpCard::potentialSeconds(model.record, V4HelpCard::startSpeed(model.record), 25);
    // Rules out an estimate of zero, for which the doubling checked below would prove nothing.
    ASSERT_GT(at25, 120);
    EXPECT_TRUE(shows("+" + V4StatsModel::durationText(at25)));

    // The cast relies on "help-share" hosting a slider. Its value is set directly, without a drag.
    auto& share = static_cast<ui::SliderControl&>(*ui::hostedControl(node("help-share")));
    share.value->set(50);
    desk.clock.runUntilIdle();
    EXPECT_TRUE(shows("Dictate 50%"));
    // The estimate grows in proportion to the share, so going from 25 to 50 gives exactly twice
    // the seconds.
    EXPECT_TRUE(shows("+" + V4StatsModel::durationText(2 * at25)));

    click("How much more you could save");
    EXPECT_NE(window->find("help-card-potential"), nullptr) << "a click on the card does nothing";
    clickAt({20, 620});
    EXPECT_EQ(v4.overlay.get(), std::nullopt) << "a click outside closes it";
    click("help-potential");
    ASSERT_NE(window->find("help-card-potential"), nullptr);
    // Also catches a click that closes the card as an outside click and then opens it again
    // through the button.
    click("help-potential");
    EXPECT_EQ(v4.overlay.get(), std::nullopt) << "so does the open button";
}

TEST_F(StatsShareEndToEndTest, TheShareSheetCopiesAndSavesTheShownMonth) {
    click("Share");
    ASSERT_NE(window->find("settings-share"), nullptr) << window->dump();
    click("share-copy");
    std::optional<ui::Bitmap> post = pasted();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->width(), 1080);
    EXPECT_EQ(post->height(), 1350);

    // Both choices stay in force for later exports from this sheet: 1080 wide at 9:16 is 1920
    // high, and the saved file further down has that height too. The pixel near the corner shows
    // that Night reached the drawn picture.
    click("Story 9:16");
    click("Night");
    click("share-copy");
    std::optional<ui::Bitmap> story = pasted();
    ASSERT_TRUE(story);
    EXPECT_EQ(story->height(), 1920);
    EXPECT_EQ(story->pixel(2, 1).hex(), "#04060D");

    std::filesystem::path chosen = desk.home() / "Desktop" / "march.png";
    std::filesystem::create_directories(chosen.parent_path());
    // The answer has to be scripted before the click, because the click runs the app until idle
    // and the panel is answered within it.
    desk.desktop.savePanels().script(platform::SavePanels::Answer::ok, chosen);
    click("share-save");
    auto requests = desk.desktop.savePanels().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].options.suggestedName, "marlet-2025-03.png");
    EXPECT_EQ(requests[0].sheetWindow, window->window().number()) << "a sheet on the settings window";
    std::ifstream file(chosen, std::ios::binary);
    std::optional<ui::Bitmap> saved = ui::Bitmap::fromPngData({std::istreambuf_iterator<char>(file), {}});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->height(), 1920);
    // The message names the file chosen in the panel, not the suggested name.
    EXPECT_TRUE(shows("Saved: march.png"));

    // Closes the first sheet through the state, then moves the shown month, so the next sheet
    // opens for January 2025.
    v4.setOverlay(std::nullopt);
    st.statsMonth.set(*platform::Calendar("UTC").monthStart(2025, 1));
    desk.clock.runUntilIdle();
    click("Share");
    desk.desktop.savePanels().script(platform::SavePanels::Answer::cancel);
    click("share-save");
    // A cancelled panel still counts as a request, and the list keeps the earlier one, so the new
    // request is at index 1.
    ASSERT_EQ(desk.desktop.savePanels().requests().size(), 2u);
    EXPECT_EQ(desk.desktop.savePanels().requests()[1].options.suggestedName, "marlet-2025-01.png");
}

} // namespace
