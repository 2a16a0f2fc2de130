/*
 * Drives the panel controller through its hover zones with simulated displays, pointer events and
 * a hand-advanced clock. Pointer moves go in through pointAt, which drains pending work without
 * waiting out the open delay, so the tests advance the clock themselves to cross it. The zones'
 * own window frames, the controller's open state and the log lines show the outcome. Covered are
 * where zones lie, when they react, and what blocks or speeds up an opening.
 */
#include "accessibility/TextWriteTrace.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickPanelController.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::Point;
using platform::Rect;

class QuickPanelHoverZonesTest : public testing::AppTest {
protected:
    // The controller member is already constructed when this body runs, so the trace flag and the
    // menu style are stored after its construction but before any zone is installed.
    QuickPanelHoverZonesTest() {
        (void)platform::Defaults::standard().set(TextWriteTrace::defaultsKey, true);
        QuickMenuStyles::store(QuickMenuStyle::full);
        other = launch("com.example.editor", "Editor");
        clock.runUntilIdle();
    }

    // The visible frame ends 25 points below the top (982 - 957), which stands for the menu bar
    // strip. The x origin places a second display beside the first.
    static platform::Screen plainDisplay(std::uint32_t id, double x, double scale = 2) {
        platform::Screen screen;
        screen.displayID = id;
        screen.localizedName = "Studio Display " + std::to_string(id);
        screen.frame = {{x, 0}, {1512, 982}};
        screen.visibleFrame = {{x, 0}, {1512, 957}};
        screen.backingScaleFactor = scale;
        return screen;
    }
    // Takes frame coordinates, where y grows upwards, and flips them for the event source. No
    // hover delay elapses here; a test has to advance the clock for that.
    void pointAt(Point framePoint) {
        desktop.inputEvents().moveMouse(desktop.screens().flipped(framePoint));
        clock.runUntilIdle();
    }
    // at() throws for a zone that is not there, rather than reading past the list.
    Rect zoneFrame(std::size_t i) const { return controller.hoverZones().at(i)->window().frame(); }
    // Inside the zone, just under the screen's top edge.
    Point inNotch() const { return {756, 975}; }
    Point outside() const { return {300, 300}; }

    std::shared_ptr<platform::StandInApp> other;
    QuickPanelController controller;
};

TEST_F(QuickPanelHoverZonesTest, ZonesFollowTheDisplaysAsTheyArePluggedAndUnplugged) {
    controller.installHoverZones(DropPlacement::top);
    EXPECT_EQ(controller.hoverZones().size(), 1U);
    EXPECT_THAT(logLines(), ::testing::Contains("panel: hover zones 1 - per display, top"));
    desktop.screens().setScreens({*desktop.screens().mainScreen(), plainDisplay(2, 1512)});
    clock.advance(0.5);
    ASSERT_EQ(controller.hoverZones().size(), 2U);
    // The zone is 200 wide and centred on the second display: 1512 + 756 - 100 = 2168. Its height
    // of 1 point is two device pixels at scale 2.
    EXPECT_EQ(zoneFrame(1), (Rect{{1512 + 756 - 100, 981}, {200, 1}}));
    desktop.screens().setScreens({*desktop.screens().mainScreen()});
    clock.advance(0.5);
    EXPECT_EQ(controller.hoverZones().size(), 1U);
    controller.removeHoverZones();
    EXPECT_TRUE(controller.hoverZones().empty());
    EXPECT_EQ(controller.hoverZonePlacement(), std::nullopt);
    EXPECT_THAT(logLines(), ::testing::Contains("panel: hover zones removed - presence is not on the drop"));
}

TEST_F(QuickPanelHoverZonesTest, ZoneFramesSpanTheNotchTheTopEdgeOrTheCorner) {
    struct Case {
        const char* label;
        DropPlacement placement;
        platform::Screen screen;
        Rect frame;
    };
    const auto notched = platform::Screens::builtInDisplay();
    // On plain displays the top zone starts at (1512 - 200) / 2 = 656, and two device pixels are 1
    // point at scale 2 but 2 points at scale 1. The corner zone is 30 points square on the notched
    // display and 50 on the plain one.
    const Case cases[] = {
        // The notch's width, down to the arrow's length above the bottom of the 37-point inset.
        {"notch", DropPlacement::top, notched, {{662, 982 - 21}, {188, 21}}},
        // Two device pixels at the top edge.
        {"plain retina", DropPlacement::top, plainDisplay(1, 0, 2), {{656, 981}, {200, 1}}},
        {"plain", DropPlacement::top, plainDisplay(1, 0, 1), {{656, 980}, {200, 2}}},
        {"bottom left retina", DropPlacement::bottomLeft, notched, {{0, 0}, {30, 30}}},
        {"bottom right", DropPlacement::bottomRight, plainDisplay(1, 0, 1), {{1512 - 50, 0}, {50, 50}}},
    };
    for (const auto& c : cases) {
        // The display is set before the install, so the zone is laid out for this case alone.
        desktop.screens().setScreens({c.screen});
        controller.installHoverZones(c.placement);
        ASSERT_EQ(controller.hoverZones().size(), 1U) << c.label;
        EXPECT_EQ(zoneFrame(0), c.frame) << c.label;
        EXPECT_FALSE(controller.hoverZones()[0]->window().ignoresMouseEvents()) << c.label;
        // Leaves no zone behind, so the next change of screens does not act on this case's
        // placement.
        controller.removeHoverZones();
    }
}

TEST_F(QuickPanelHoverZonesTest, ATopZoneWithoutAMenuBarStripIsSilent) {
    auto bare = plainDisplay(1, 0);
    // With the visible frame equal to the full frame, the gap at the top is 0 instead of 25.
    bare.visibleFrame = bare.frame;
    desktop.screens().setScreens({bare});
    controller.installHoverZones(DropPlacement::top);
    EXPECT_TRUE(controller.hoverZones()[0]->window().ignoresMouseEvents());
    EXPECT_THAT(logLines(), ::testing::Contains(
                                "panel: hover zone on screen Studio Display 1 silent - no menu bar strip"));
    // Lies inside the one-point zone between y 981 and 982, so the panel stays closed because the
    // zone is silent and not because the pointer missed it.
    pointAt({756, 981.5});
    clock.advance(0.2);
    EXPECT_FALSE(controller.isOpen());
    controller.removeHoverZones();
    controller.installHoverZones(DropPlacement::bottomLeft);
    EXPECT_FALSE(controller.hoverZones()[0]->window().ignoresMouseEvents()) << "a corner needs no menu bar";
}

TEST_F(QuickPanelHoverZonesTest, RestingInAZoneOpensThePanelAfterTheDelay) {
    controller.installHoverZones(DropPlacement::top);
    pointAt(inNotch());
    // The two steps bracket the delay: still closed after 79 ms, open after 81 ms.
    clock.advance(0.079);
    EXPECT_FALSE(controller.isOpen());
    clock.advance(0.002);
    ASSERT_TRUE(controller.isOpen());
    EXPECT_EQ(controller.openingAnchor(), QuickPanelOpeningAnchor::presence(DropPlacement::top));
    EXPECT_TRUE(controller.hoverZones()[0]->window().ignoresMouseEvents()) << "the open panel's own zone";
}

TEST_F(QuickPanelHoverZonesTest, AClickInAZoneTogglesThePanelAndARightClickAsksForTheMenu) {
    int menus = 0;
    int remembered = 0;
    controller.showApplicationMenu = [&] { ++menus; };
    controller.rememberFrontApp = [&] { ++remembered; };
    controller.installHoverZones(DropPlacement::top);
    const auto at = desktop.screens().flipped(inNotch());
    // No time is advanced around the clicks, so the resting delay cannot be what opens the panel
    // in this test.
    desktop.inputEvents().click(at, platform::MouseButton::right);
    clock.runUntilIdle();
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(controller.isOpen()) << "before the open delay ran out";
    // Taken after the right click, so that only calls made from the left click onwards count
    // towards the increase.
    const int before = remembered;
    desktop.inputEvents().click(at);
    clock.runUntilIdle();
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(controller.isOpen());
    EXPECT_GT(remembered, before) << "the front application is noted first";
}

TEST_F(QuickPanelHoverZonesTest, LeavingBeforeTheDelayOpensNothing) {
    controller.installHoverZones(DropPlacement::top);
    pointAt(inNotch());
    // 50 ms is short of the delay. The half second after leaving would expose a pending opening
    // that was not cancelled.
    clock.advance(0.05);
    pointAt(outside());
    clock.advance(0.5);
    EXPECT_FALSE(controller.isOpen());
}

TEST_F(QuickPanelHoverZonesTest, AfterEscapeARestingPointerMustLeaveTheZoneFirst) {
    controller.installHoverZones(DropPlacement::top);
    pointAt(inNotch());
    clock.advance(0.1);
    ASSERT_TRUE(controller.isOpen());
    tapKey(platform::KeyCode::escape);
    clock.advance(0.5);
    ASSERT_FALSE(controller.isOpen());
    // A value above zero means that entering is blocked; zero means that it is not.
    EXPECT_GT(controller.presenceEntryBlockedUntil(), 0);
    // Moves 4 points within the same zone, which spans x 662 to 850 and y 961 to 982, so this is
    // no new entry however long the pointer rests.
    pointAt({760, 975});
    clock.advance(1);
    EXPECT_FALSE(controller.isOpen());
    EXPECT_THAT(logLines(),
                ::testing::Not(::testing::Contains("panel/enter: suppressed after instant close")))
        << "the pointer has not left the zone, so nothing was entered";
    // Leaving the zone lifts the block at once, without the clock being advanced.
    pointAt(outside());
    EXPECT_EQ(controller.presenceEntryBlockedUntil(), 0);
    pointAt(inNotch());
    clock.advance(0.1);
    EXPECT_TRUE(controller.isOpen());
}

TEST_F(QuickPanelHoverZonesTest, ThePointerComingBackDuringTheFoldReopensAtOnce) {
    controller.installHoverZones(DropPlacement::top);
    pointAt(inNotch());
    clock.advance(0.1);
    ASSERT_TRUE(controller.isOpen());
    pointAt(outside());
    // Long enough for the panel to count as closed, yet short enough for its folding animation to
    // be still running, which the next two assertions pin down.
    clock.advance(0.45);
    ASSERT_FALSE(controller.isOpen());
    ASSERT_TRUE(controller.driver().closing());
    EXPECT_EQ(controller.presenceEntryBlockedUntil(), 0) << "the pointer leaving imposes no block";
    pointAt(inNotch());
    // No clock advance precedes this: an entry during the fold skips the delay that a fresh entry
    // has to wait out.
    EXPECT_TRUE(controller.isOpen());
}

TEST_F(QuickPanelHoverZonesTest, EnteringAnotherDisplaysZoneMovesThePanelThere) {
    desktop.screens().setScreens({*desktop.screens().mainScreen(), plainDisplay(2, 1512)});
    controller.installHoverZones(DropPlacement::top);
    pointAt(inNotch());
    clock.advance(0.1);
    ASSERT_TRUE(controller.isOpen());
    // Hits the second display's zone, x 2168 to 2368 and y 981 to 982. The panel on the first
    // display closes right away, and the new one opens only after the usual delay.
    pointAt({1512 + 756, 981.5});
    EXPECT_FALSE(controller.isOpen());
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel: closed (moved to another display), screen Built-in Retina "
                                    "Display"));
    clock.advance(0.1);
    ASSERT_TRUE(controller.isOpen());
    EXPECT_EQ(controller.targetScreen()->displayID, 2U);
    // The second display starts at x = 1512, so the window itself has moved there, not just the
    // target screen.
    EXPECT_GE(controller.panelWindow()->window().frame().minX(), 1512);
}

TEST_F(QuickPanelHoverZonesTest, TheMagicWelcomeTakesTheZonesAndKeepsThePanelClosed) {
    controller.installHoverZones(DropPlacement::top);
    pointAt(inNotch());
    clock.advance(0.1);
    ASSERT_TRUE(controller.isOpen());
    controller.beginMagicWelcome();
    EXPECT_FALSE(controller.isOpen());
    // The driver is idle straight away, so the panel goes without a fold.
    EXPECT_FALSE(controller.driver().running());
    EXPECT_TRUE(controller.hoverZones().empty());
    // Even a direct open() is refused while the welcome has the panel.
    controller.open();
    EXPECT_FALSE(controller.isOpen());
    controller.refreshMagicWelcomeZones();
    controller.installHoverZones(DropPlacement::top);
    // The pointer has been in this area since before the zones were reinstalled. Moving 4 points
    // within it does not count as entering; it has to leave and come back first.
    pointAt({760, 975});
    clock.advance(0.2);
    EXPECT_FALSE(controller.isOpen()) << "the pointer rested where the welcome played";
    pointAt(outside());
    pointAt(inNotch());
    clock.advance(0.1);
    EXPECT_TRUE(controller.isOpen());
}

TEST_F(QuickPanelHoverZonesTest, InstallingAnotherPlacementClosesThePanelAtOnce) {
    controller.installHoverZones(DropPlacement::top);
    pointAt(inNotch());
    clock.advance(0.1);
    ASSERT_TRUE(controller.isOpen());
    controller.installHoverZones(DropPlacement::bottomLeft);
    EXPECT_FALSE(controller.isOpen());
    // Neither open nor animating: a change of placement drops the panel without the fold that
    // follows when the pointer leaves.
    EXPECT_FALSE(controller.driver().running());
    EXPECT_THAT(logLines(), ::testing::Contains("panel: closed (presence position change), instantly, screen "
                                                "Built-in Retina Display"));
}

} // namespace
} // namespace marlet
