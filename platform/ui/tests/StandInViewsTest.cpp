// The stand-in's pull-down menu, periodic timeline and scroll probe.
#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/PullDownMenu.hpp"
#include "platform/ui/ScrollProbe.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Timeline.hpp"
#include "tests/support/UiTest.hpp"

#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class StandInViewsTest : public testing::UiTest {};

TEST_F(StandInViewsTest, APullDownMenuOffersButtonsADividerAndAToggleAndNothingWhileDisabled) {
    std::vector<std::string> log;
    // Builds the same menu enabled or disabled. The entries' actions write to the test's log by
    // reference, so the log has to outlive the windows' use of them.
    auto menu = [&](bool disabled) {
        return PullDownMenu(Text::verbatim("…"),
                            {MenuEntry::button("reveal", "Reveal", [&] { log.push_back("reveal"); }),
                             MenuEntry::divider(),
                             MenuEntry::toggle("fold", "Fold", true,
                                               [&](bool on) { log.push_back(on ? "fold on" : "fold off"); })})
            .disabled(disabled)
            .accessibilityIdentifier("more");
    };
    auto host = show(menu(false));
    std::vector<std::string> titles;
    bool separated = false;
    MenuItem::State foldState = MenuItem::State::off;
    // The handler has to be in place before the click that opens the menu. It copies what it sees
    // into locals for checking afterwards, and reads the toggle's state before choosing it.
    desktop.menus().whenNextMenuOpens([&](OpenMenu& open) {
        titles = open.titles();
        separated = open.menu().items()[1]->isSeparator();
        foldState = open.menu().items()[2]->state();
        open.click("fold");
    });
    click(*host, "more");
    EXPECT_TRUE(separated);
    EXPECT_EQ(foldState, MenuItem::State::on);
    desktop.menus().whenNextMenuOpens([](OpenMenu& open) { open.click("reveal"); });
    click(*host, "more");
    // The toggle was built as on, so choosing it reports the opposite state, off.
    EXPECT_EQ(log, (std::vector<std::string>{"fold off", "reveal"}));

    // Compared with a count taken here, since the two menus opened above are already included.
    int opened = desktop.menus().menusOpened();
    auto off = show(menu(true));
    click(*off, "more");
    EXPECT_EQ(desktop.menus().menusOpened(), opened);
}

TEST_F(StandInViewsTest, APeriodicTimelineChangesOnlyAtItsTicksAndShowsTheStartBeforeIt) {
    // The start lies 5 seconds ahead, so the first drawing happens before any tick is due and
    // still has to show 0.
    Date start = Clock::active().now() + 5;
    int built = 0;
    auto host = show(PeriodicTimeline(start, 30, [&](Date tick) {
        ++built;
        return Text::verbatim(std::to_string(static_cast<int>(tick - start))).accessibilityIdentifier("tick");
    }));
    auto shows = [&](const char* seconds) { return host->findText(seconds) != nullptr; };
    EXPECT_TRUE(shows("0"));
    clock.advance(34); // 29 s after the start
    EXPECT_TRUE(shows("0"));
    clock.advance(1);
    EXPECT_TRUE(shows("30"));
    // The clock moves from 30 to 59 seconds after the start, one short of the next tick, so the
    // content must not be built again.
    int before = built;
    clock.advance(29);
    EXPECT_EQ(built, before);
    // This passes the tick at 60 and lands exactly on the one at 90.
    clock.advance(31);
    EXPECT_TRUE(shows("90"));
    // A time before the start gives the start itself, not an earlier multiple of the period.
    EXPECT_EQ(periodicTick(start, 30, start - 100), start);
}

TEST_F(StandInViewsTest, AProbeIsToldWhereAPersonsScrollEndedAndAnswersNoneOutsideAScrollView) {
    auto probe = std::make_shared<ScrollProbe>();
    std::vector<ScrollVisibility> told;
    probe->liveScrollEnded = [&](const ScrollVisibility& seen) { told.push_back(seen); };
    std::vector<View> rows;
    for (int i = 0; i < 20; ++i) {
        rows.push_back(testing::box("row" + std::to_string(i), 100, 20));
    }
    // Twenty rows of 20 points without spacing make content 400 points tall in a 100-point
    // viewport, so there are 300 points to scroll. The probe sits in the content's background,
    // inside the scroll view.
    auto host = show(ScrollView(VStack({.spacing = 0}, rows).background(ScrollProbeView(probe)))
                         .accessibilityIdentifier("list"),
                     {{100, 100}, {200, 100}});
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(probe->visibility());
    EXPECT_EQ(probe->visibility()->visible, (Rect{{0, 0}, {200, 100}}));
    EXPECT_EQ(probe->visibility()->bounds, (Rect{{0, 0}, {100, 400}}));
    // The pointer is put over the list first so that the wheel event reaches it.
    desktop.inputEvents().moveMouse(centerOf(*host, "list"));
    desktop.inputEvents().scroll(-120);
    clock.runUntilIdle();
    ASSERT_EQ(told.size(), 1u);
    // A wheel delta of -120 moves the visible rectangle down to y = 120, within the 300 available.
    EXPECT_EQ(told[0].visible, (Rect{{0, 120}, {200, 100}}));
    EXPECT_TRUE(told[0].flipped);

    auto alone = std::make_shared<ScrollProbe>();
    auto bare = show(Text::verbatim("x").background(ScrollProbeView(alone)));
    // Being in the tree and having a visibility are separate: this probe is attached but has no
    // scroll view around it, so it answers none.
    EXPECT_TRUE(alone->isInTree());
    EXPECT_EQ(alone->visibility(), std::nullopt);
    // Releasing the window and letting pending work finish takes the probe out of the tree, while
    // the test's own pointer keeps the probe alive to be asked.
    bare.reset();
    clock.runUntilIdle();
    EXPECT_FALSE(alone->isInTree());
}

} // namespace
} // namespace marlet::platform::ui
