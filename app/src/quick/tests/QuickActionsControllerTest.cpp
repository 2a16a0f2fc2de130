#include "quick/QuickActionsController.hpp"

#include "ai/CloudConsent.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActions.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Point;
using Panel = QuickActionPanelController;

class QuickActionsControllerTest : public testing::AppTest {
protected:
    void SetUp() override {
        app = launchTextEditor();
        field = app->focusedField();
        // The value goes in before the range, because {6, 5} is offset 6 and length 5 in the new
        // text and selects "world".
        app->modify([&] {
            field->setValue("hello world");
            field->select({6, 5});
        });
        clock.runUntilIdle(); // the launch's activation notice, which hides the bar, is in
    }

    QuickActionsController& controller = QuickActionsController::shared();
    Panel& bar = Panel::shared();
    std::shared_ptr<platform::StandInApp> app;
    std::shared_ptr<platform::TextField> field;

    // Inside the editor's text area, in bottom-left screen coordinates.
    static Point onText(double dx = 0, double dy = 0) {
        // The offsets are added before the conversion. Flipping y changes the sign of dy but not
        // the distance between two points, so a drag keeps its length.
        return QuickActionSelectionReader::cocoaPoint({400 + dx, 300 + dy},
                                                      QuickActionSelectionReader::screenMaxY());
    }
    // Carries a pending gesture to its end: first past the delay that holds the probe back, then
    // through the work the probe queued.
    void settle() {
        clock.advance(QuickActionsController::reactionDelay);
        clock.runUntilIdle();
    }
    // Counts from the start of the test, not from the last gesture, so a later expectation
    // includes the earlier probes.
    long probes() const { return static_cast<long>(logLinesStarting("Quick Actions: probe").size()); }
    // A double click without movement is gesture enough. The ASSERT at the end returns from this
    // helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop too.
    void showBar() {
        controller.mouseDown(onText());
        controller.mouseUp(2, onText());
        settle();
        std::string all;
        for (const auto& line : logLines()) {
            all += line + "\n";
        }
        ASSERT_EQ(bar.state(), Panel::State::collapsed) << all;
    }
};

TEST_F(QuickActionsControllerTest, DragsAndMultipleClicksAreGesturesAndPlainClicksAreNot) {
    struct Case {
        double dx;
        int clicks;
        bool shows;
    };
    // One click needs a movement of at least 4 points, while two or three clicks count without any
    // movement.
    const Case cases[] = {{3.9, 1, false}, {4, 1, true},  {0, 2, true},
                          {0, 3, true},    {0, 1, false}, {2.4, 1, false}};
    for (const auto& c : cases) {
        controller.cancel();
        controller.mouseDown(onText());
        // The factors 0.6 and 0.8 make dx the length of a slanted drag: 4 becomes 2.4 across and
        // 3.2 along y, and the root of 5.76 + 10.24 is 4. Neither axis reaches 4 alone, so a check
        // per axis would fail here.
        controller.mouseUp(c.clicks, onText(c.dx * 0.6, c.dx * 0.8));
        // Still short of the delay, so even a gesture that counts must not have raised the bar
        // yet.
        clock.advance(0.11);
        EXPECT_EQ(bar.state(), Panel::State::hidden) << "not before the reaction delay";
        settle();
        EXPECT_EQ(bar.state() == Panel::State::collapsed, c.shows)
            << c.dx << " pt, " << c.clicks << " clicks";
    }
    EXPECT_TRUE(QuickActionsController::isDrag(4));
    EXPECT_FALSE(QuickActionsController::isDrag(3.999));
    EXPECT_TRUE(QuickActionsController::isSelectionGesture(2, 0));
    EXPECT_FALSE(QuickActionsController::isSelectionGesture(1, 3.9));
}

TEST_F(QuickActionsControllerTest, ReleasedSelectionChordsProbeAndOtherKeysDoNot) {
    constexpr std::uint64_t shift = QuickActionsController::shiftFlag;
    constexpr std::uint64_t command = QuickActionsController::commandFlag;
    struct Case {
        std::int64_t key;
        std::uint64_t flags;
        bool own;
        bool probes;
    };
    // The flags decide together with the key: 124 needs shift, 0 needs command and is not enough
    // with shift alone. An additional flag, as in the fifth case, does not spoil the match, and a
    // key marked as the app's own is ignored even when the chord fits.
    const Case cases[] = {
        {124, shift, false, true},         {121, shift, false, true},           {0, command, false, true},
        {0, command | shift, false, true}, {115, shift | 0x40000, false, true}, {124, 0, false, false},
        {1, shift, false, false},          {124, shift, true, false},           {0, shift, false, false},
        {117, shift, false, false},
    };
    for (const auto& c : cases) {
        controller.cancel();
        controller.keyUp(c.key, c.flags, c.own);
        settle();
        EXPECT_EQ(bar.state() == Panel::State::collapsed, c.probes) << c.key << "/" << c.flags;
    }
}

TEST_F(QuickActionsControllerTest, TypingHidesTheBarAndChordsAndOwnKeysDoNot) {
    struct Case {
        std::int64_t key;
        std::uint64_t flags;
        bool own;
        bool hides;
        bool handled;
    };
    // Hiding and handling are separate answers. A plain key hides the bar but returns false, while
    // Escape, key 53, hides it and returns true. The own flag protects the bar from plain keys but
    // not from Escape.
    const Case cases[] = {
        {1, 0, false, true, false},
        {124, QuickActionsController::shiftFlag, false, false, false},
        {0, QuickActionsController::commandFlag, false, false, false},
        {1, 0, true, false, false},
        {53, 0, true, true, true},
        {53, 0, false, true, true},
    };
    for (const auto& c : cases) {
        // Raised again for each case, since the previous one may have hidden the bar.
        ASSERT_NO_FATAL_FAILURE(showBar());
        EXPECT_EQ(controller.keyDown(c.key, c.flags, c.own), c.handled) << c.key;
        EXPECT_EQ(bar.state() == Panel::State::hidden, c.hides) << c.key;
    }
    controller.cancel();
    EXPECT_FALSE(controller.keyDown(53, 0, false)) << "Escape without a bar is not the bar's";
}

TEST_F(QuickActionsControllerTest, StaleGesturesAreDropped) {
    controller.mouseDown(onText());
    controller.mouseUp(2, onText());
    clock.advance(0.05);
    // This key arrives 0.05 into the delay, so the scheduled probe must be dropped before it reads
    // anything.
    controller.keyDown(1, 0, false);
    settle();
    EXPECT_EQ(bar.state(), Panel::State::hidden) << "a key within the delay drops the probe";
    EXPECT_EQ(probes(), 0);

    controller.mouseDown(onText());
    controller.mouseUp(2, onText());
    clock.advance(0.06);
    // The second gesture comes while the first still waits and replaces it. The first half of the
    // test left the count at 0, so 1 here means a single read for both.
    controller.keyUp(124, QuickActionsController::shiftFlag, false);
    settle();
    EXPECT_EQ(probes(), 1) << "two gestures, one read";
    EXPECT_EQ(bar.state(), Panel::State::collapsed);
}

TEST_F(QuickActionsControllerTest, NoReadWhileSwitchedOffExceptInTheSmokeMode) {
    platform::Defaults::standard().set(QuickActions::enabledKey, false);
    controller.keyUp(124, QuickActionsController::shiftFlag, false);
    settle();
    EXPECT_EQ(bar.state(), Panel::State::hidden);
    EXPECT_EQ(probes(), 0);
    // The switch stays off, so the probe counted below can come only from the smoke variable.
    platform::Environment::current().set("MARLET_QUICK_ACTIONS_SMOKE", "1");
    controller.keyUp(124, QuickActionsController::shiftFlag, false);
    settle();
    platform::Environment::current().set("MARLET_QUICK_ACTIONS_SMOKE", std::nullopt);
    EXPECT_EQ(probes(), 1);
}

TEST_F(QuickActionsControllerTest, ClicksOnTheBarKeepItAndClicksElsewhereHideIt) {
    ASSERT_NO_FATAL_FAILURE(showBar());
    const auto frame = bar.window()->frame();
    const Point beadMiddle{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
    controller.mouseDown(beadMiddle);
    EXPECT_EQ(bar.state(), Panel::State::collapsed);
    // This point is far enough from the press on the bar, and 10 points from the press in
    // showBar(), to count as a drag if either were still remembered. The count therefore stays at
    // the one probe made by showBar().
    controller.mouseUp(1, onText(10, 0));
    settle();
    EXPECT_EQ(probes(), 1) << "the press on the bar was not recorded, so no drag";
    // Lies within the window's frame but outside what the bar counts as itself, so a press here is
    // a click elsewhere and hides it.
    const Point transparentBorder{frame.minX() + 5, frame.minY() + 5};
    EXPECT_FALSE(bar.contains(transparentBorder, 0));
    controller.mouseDown(transparentBorder);
    EXPECT_EQ(bar.state(), Panel::State::hidden);
}

TEST_F(QuickActionsControllerTest, DragBoundsSpanMultiLineDragsOnly) {
    struct Case {
        std::optional<Point> press;
        Point release;
        std::optional<platform::Rect> bounds;
    };
    // Bounds reach 8 points beyond the drag at top and bottom and not at the sides: y from 460 to
    // 500 gives origin 452 and height 40 + 16 = 56. The direction does not matter. A vertical
    // travel of 2 gives no bounds and 3 does, with origin 489 and height 19. Without a press there
    // is nothing to span.
    const Case cases[] = {
        {Point{100, 500}, {300, 460}, platform::Rect{{100, 452}, {200, 56}}},
        {Point{300, 460}, {100, 500}, platform::Rect{{100, 452}, {200, 56}}},
        {Point{100, 500}, {300, 498}, std::nullopt},
        {Point{100, 500}, {300, 497}, platform::Rect{{100, 489}, {200, 19}}},
        {std::nullopt, {300, 460}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuickActionsController::dragBounds(c.press, c.release), c.bounds);
    }
}

TEST_F(QuickActionsControllerTest, DisabledAppsAreStoredOnceAndSorted) {
    ASSERT_NO_FATAL_FAILURE(showBar());
    controller.disableApp("com.zeta");
    EXPECT_EQ(bar.state(), Panel::State::hidden);
    controller.disableApp("com.alpha");
    controller.disableApp("com.zeta");
    EXPECT_EQ(platform::Defaults::standard().stringArray(QuickActionsController::disabledAppsKey),
              (std::vector<std::string>{"com.alpha", "com.zeta"}));
    // The editor itself is now on the list, so the same double click that raised the bar at the
    // start has no effect.
    controller.disableApp("com.apple.TextEdit");
    controller.mouseDown(onText());
    controller.mouseUp(2, onText());
    settle();
    EXPECT_EQ(bar.state(), Panel::State::hidden) << "nothing is read in a disabled application";
}

TEST_F(QuickActionsControllerTest, SwitchingApplicationsHidesTheBarUnlessConsentIsAsked) {
    ASSERT_NO_FATAL_FAILURE(showBar());
    CloudConsent::setAsking(true);
    launch("com.example.Other", "Other");
    clock.runUntilIdle();
    EXPECT_EQ(bar.state(), Panel::State::collapsed);
    CloudConsent::setAsking(false);
    // Going back to the bar's own source application is still a switch, and with the consent
    // question over it hides the bar.
    desktop.workspace().activate(app->pid());
    clock.runUntilIdle();
    EXPECT_EQ(bar.state(), Panel::State::hidden);
}

TEST_F(QuickActionsControllerTest, AnUnknownSingleWordOffersTheDictionary) {
    struct Case {
        std::string text;
        bool offered;
    };
    const Case cases[] = {{"Zqwxyv", true}, {"two words", false}, {"abc123", false}};
    for (const auto& c : cases) {
        // Takes down the bar of the previous case, so the actions read below belong to this text.
        controller.cancel();
        app->modify([&] {
            field->setValue(c.text);
            field->selectAll();
        });
        controller.mouseDown(onText());
        controller.mouseUp(2, onText());
        settle();
        ASSERT_EQ(bar.state(), Panel::State::collapsed) << c.text;
        const auto& actions = bar.actions();
        EXPECT_EQ(actions.size(), c.offered ? 3u : 2u) << c.text;
        // The size check above does not stop the test, so the emptiness check keeps back() from
        // being called on an empty list.
        EXPECT_EQ(!actions.empty() && actions.back() == QuickActionID::addToDictionary, c.offered) << c.text;
        EXPECT_EQ(QuickActionsController::offersDictionary(c.text), c.offered) << c.text;
    }
}

} // namespace
} // namespace marlet
