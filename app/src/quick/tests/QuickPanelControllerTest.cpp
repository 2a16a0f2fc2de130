/*
 * Tests the controller that opens, places, folds and closes the quick panel, on a simulated
 * desktop with a clock the tests move by hand. Input arrives as status item clicks, pointer moves,
 * key presses and outside clicks; results are read from the window's frame and visibility, the
 * unfold driver and the log. A close shows at once in isOpen(), but a folding window stays on
 * screen until the fold ends, so many tests check both. The pointer is polled on a timer, which
 * makes the size and order of the clock steps part of each hover test.
 */
#include "quick/QuickPanelController.hpp"

#include "accessibility/TextWriteTrace.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickFlyoutPanel.hpp"
#include "quick/QuickPanelControllerSupport.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using PanelFlyout = QuickPanelState::FlyoutKind;
using platform::Point;
using platform::Rect;

class QuickPanelControllerTest : public testing::AppTest {
protected:
    QuickPanelControllerTest() {
        (void)platform::Defaults::standard().set(TextWriteTrace::defaultsKey, true);
        // The style is a stored setting that some tests change, so each one starts from the full
        // card.
        QuickMenuStyles::store(QuickMenuStyle::full);
        other = launch("com.example.editor", "Editor");
        clock.runUntilIdle();
    }

    // Returns a copy, which tests may alter to describe another screen.
    platform::Screen screen() const { return *desktop.screens().mainScreen(); }
    // Needs a panel that has been opened at least once. The window can still be asked after a
    // close, which the folding tests rely on.
    platform::Window& window() const { return controller.panelWindow()->window(); }
    // Frames use the bottom-left origin; the pointer is moved in event coordinates.
    void pointAt(Point framePoint) {
        desktop.inputEvents().moveMouse(desktop.screens().flipped(framePoint));
        clock.runUntilIdle();
    }
    // Near the lower left corner, well clear of a panel hanging from the status item.
    Point outside() const { return {100, 100}; }
    // Computed from the current frame, so the panel must have been opened before.
    Point insidePanel() const {
        const auto f = window().frame();
        return {f.minX() + f.size.width / 2, f.minY() + f.size.height / 2};
    }
    // Runs what is due but moves no time, so the unfold has not been waited out. Tests that depend
    // on timing advance the clock themselves.
    void openAtStatusItem(Rect button = {{1200, 950}, {30, 24}}) {
        controller.statusItemClick(screen(), button);
        clock.runUntilIdle();
    }
    // Runs the main loop's timers up to `seconds` from now.
    void wait(double seconds) { clock.advance(seconds); }

    std::shared_ptr<platform::StandInApp> other;
    QuickPanelController controller;
};

TEST_F(QuickPanelControllerTest, AStatusItemClickOpensUnderTheButtonAndLogsIt) {
    pointAt({1215, 960});
    openAtStatusItem();
    ASSERT_TRUE(controller.isOpen());
    ASSERT_NE(controller.panelWindow(), nullptr);
    // 380 of card and twice 14 of padding, centred under the button and hanging from the top edge;
    // the full card is taller than the panel's least height.
    const double h = window().frame().size.height;
    EXPECT_GT(h, 200);
    // The button's middle is 1200 + 15 = 1215, and half of 408 is 204, which gives x 1011. Height
    // follows the content, so y is worked out from it.
    EXPECT_EQ(window().frame(), (Rect{{1011, 982 - h}, {408, h}}));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().collectionBehavior(), 274U);
    EXPECT_EQ(window().level(), 25);
    EXPECT_FALSE(window().isKey());
    EXPECT_TRUE(window().acceptsMouseMovedEvents());
    // The height is matched as digits because it is measured, and the parentheses are escaped as
    // this is a regular expression.
    EXPECT_THAT(logLines(), ::testing::Contains(::testing::MatchesRegex(
                                "panel: opened 408x[0-9]+ at \\(1011, [0-9]+\\), screen Built-in Retina "
                                "Display, dictations 0, clipboard 0")));
}

TEST_F(QuickPanelControllerTest, ThePanelHangsFromItsAnchorAndKeepsTwoPointsFromTheEdges) {
    struct Case {
        const char* label;
        QuickPanelOpeningAnchor anchor;
        Point origin;
    };
    // Under the notch x is 756 - 204 = 552. An item near the right edge would give 1500 - 204 =
    // 1296 and is held at 1512 - 408 - 2 = 1102; one at the left edge would go negative and is
    // held at 2.
    const Case cases[] = {
        {"status item", QuickPanelOpeningAnchor::statusItem({{1200, 950}, {30, 24}}), {1011, 782}},
        {"status item at the right edge",
         QuickPanelOpeningAnchor::statusItem({{1490, 950}, {20, 24}}),
         {1102, 782}},
        {"status item at the left edge", QuickPanelOpeningAnchor::statusItem({{0, 950}, {20, 24}}), {2, 782}},
        {"top drop under the notch", QuickPanelOpeningAnchor::presence(DropPlacement::top), {552, 782}},
        {"bottom left", QuickPanelOpeningAnchor::presence(DropPlacement::bottomLeft), {2, 16}},
        {"bottom right", QuickPanelOpeningAnchor::presence(DropPlacement::bottomRight), {1102, 16}},
    };
    for (const auto& c : cases) {
        controller.toggle(screen(), c.anchor);
        clock.runUntilIdle();
        ASSERT_TRUE(controller.isOpen()) << c.label;
        // A card from the top hangs from the screen's top edge; one from a corner rises from it.
        const auto frame = window().frame();
        EXPECT_EQ(frame.origin.x, c.origin.x) << c.label;
        // 782 is 982 less the least height of 200 and only marks the cases that hang from the top.
        // The real card is taller, so its upper edge is compared instead of its origin.
        if (c.origin.y == 782) {
            EXPECT_EQ(frame.maxY(), 982) << c.label;
        } else {
            EXPECT_EQ(frame.minY(), c.origin.y) << c.label;
        }
        // The next toggle must find the panel closed in order to open it at the new anchor.
        controller.close("other");
    }
}

TEST_F(QuickPanelControllerTest, APlainTopScreenCentresUnderItsMiddle) {
    auto plain = screen();
    // Without the two areas beside the notch and without an inset the screen has no notch to
    // measure.
    plain.auxiliaryTopLeftArea.reset();
    plain.auxiliaryTopRightArea.reset();
    plain.safeAreaTopInset = 0;
    desktop.screens().setScreens({plain});
    controller.toggle(plain, QuickPanelOpeningAnchor::presence(DropPlacement::top));
    clock.runUntilIdle();
    EXPECT_EQ(window().frame().origin.x, 1512 / 2 - 204);
    ASSERT_TRUE(controller.viewBand());
    EXPECT_EQ(controller.viewBand()->h, 982 - 945); // the menu bar
    // The width used when there is no notch; the height comes from the menu bar, 37.
    EXPECT_EQ(controller.viewBand()->w, 200);
}

TEST_F(QuickPanelControllerTest, WingsShowAsTheStripAtTheBottom) {
    QuickMenuStyles::store(QuickMenuStyle::wings);
    controller.toggle(screen(), QuickPanelOpeningAnchor::presence(DropPlacement::bottomLeft));
    clock.runUntilIdle();
    ASSERT_TRUE(controller.viewBand());
    // Only the style shown changes. The stored one is still wings, as the second toggle proves
    // without storing it again.
    EXPECT_EQ(controller.viewBand()->style, QuickMenuStyle::strip);
    controller.close("other");
    controller.toggle(screen(), QuickPanelOpeningAnchor::presence(DropPlacement::top));
    clock.runUntilIdle();
    EXPECT_EQ(controller.viewBand()->style, QuickMenuStyle::wings);
    // The notch and two compact panel heights, with the padding on both sides.
    EXPECT_EQ(window().frame().size.width, 188 + 2 * 194 + 2 * 14);
}

TEST_F(QuickPanelControllerTest, AClickOnTheSameScreenFoldsAndOnAnotherJumpsThere) {
    auto second = screen();
    second.displayID = 2;
    second.localizedName = "Studio Display";
    // The second display stands to the right of the first, so any x from 1512 on belongs to it.
    second.frame = {{1512, 0}, {1512, 982}};
    second.visibleFrame = {{1512, 0}, {1512, 945}};
    desktop.screens().setScreens({screen(), second});
    pointAt(outside());
    openAtStatusItem();
    // The panel is open on the first display. The click closes it there without a fold and opens
    // it on the second, so it ends up open.
    controller.statusItemClick(second, {{2700, 950}, {30, 24}});
    clock.runUntilIdle();
    EXPECT_TRUE(controller.isOpen());
    EXPECT_EQ(controller.targetScreen()->displayID, 2U);
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel: closed (click on another display's strip), instantly, "
                                    "screen Built-in Retina Display"));
    EXPECT_GE(window().frame().minX(), 1512);

    // The same click again, now on the panel's own display, folds it. The state is closed at once
    // while the window stays until the fold is over, within 0.3 s.
    controller.statusItemClick(second, {{2700, 950}, {30, 24}});
    EXPECT_FALSE(controller.isOpen());
    EXPECT_TRUE(controller.driver().closing());
    EXPECT_TRUE(window().isVisible()); // folding
    wait(0.3);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(QuickPanelControllerTest, AClickInAnotherApplicationClosesUnlessOnTheStatusItemOrUnderAnOffer) {
    const Rect button{{1200, 950}, {30, 24}};
    pointAt(outside());
    openAtStatusItem(button);
    // The point lies inside the button, which spans 1200 to 1230 and 950 to 974. If the
    // outside-click rule closed the panel here, the button's own toggle would find it closed and
    // open it again.
    desktop.inputEvents().click(desktop.screens().flipped({1210, 960}));
    clock.runUntilIdle();
    EXPECT_TRUE(controller.isOpen()) << "the status item's own click toggles";
    desktop.inputEvents().click(desktop.screens().flipped(outside()));
    clock.runUntilIdle();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel: closed (click outside), screen Built-in Retina Display"));
}

TEST_F(QuickPanelControllerTest, EscapeInAnotherApplicationFoldsThePanel) {
    pointAt(outside());
    openAtStatusItem();
    // Another key first, to show that it is Escape and not just any key that folds the panel.
    tapKey(platform::KeyCode::a);
    clock.runUntilIdle();
    EXPECT_TRUE(controller.isOpen());
    tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_TRUE(controller.driver().closing());
    EXPECT_THAT(logLines(), ::testing::Contains("panel: closed (Esc), screen Built-in Retina Display"));
}

TEST_F(QuickPanelControllerTest, EscapeWithTheFeedbackPinnedKeepsTheDraftAndClosesAtOnce) {
    pointAt(outside());
    openAtStatusItem();
    auto& state = controller.state();
    state.setFeedbackText("the panel flickers");
    state.openFlyout(PanelFlyout::feedback);
    // Pinning is what lets the flyout take the keyboard; other flyouts refuse it.
    state.pinFeedbackFlyout();
    clock.runUntilIdle();
    ASSERT_TRUE(state.feedbackPinned.get());
    ASSERT_EQ(state.flyout().get(), PanelFlyout::feedback);
    ASSERT_NE(controller.flyoutPanel(), nullptr);
    EXPECT_TRUE(controller.flyoutPanel()->acceptsKeyboard());
    // Closes without a fold: the driver is not running and the window is gone with no time passed.
    // The pin and the flyout are cleared as well, but the typed text is kept for the next opening.
    controller.escapeFeedback();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(controller.driver().running());
    EXPECT_FALSE(state.feedbackPinned.get());
    EXPECT_EQ(state.flyout().get(), std::nullopt);
    EXPECT_FALSE(window().isVisible());
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel: closed (feedback Esc), instantly, screen Built-in Retina "
                                    "Display"));
    EXPECT_EQ(state.feedbackText().get(), "the panel flickers");
}

// The form's field took the keyboard, so its flyout is key and the keys reach this application:
// Escape stops there.
TEST_F(QuickPanelControllerTest, EscapeTypedIntoThePinnedFeedbackIsSwallowed) {
    pointAt(outside());
    openAtStatusItem();
    auto& state = controller.state();
    state.openFlyout(PanelFlyout::feedback);
    state.pinFeedbackFlyout();
    clock.runUntilIdle();
    ASSERT_TRUE(controller.flyoutPanel()->window().canBecomeKey());
    // With the flyout as key window the presses go to this application, so its local monitors see
    // them.
    controller.flyoutPanel()->window().makeKeyAndOrderFront();
    std::vector<std::int64_t> passedOn;
    // Notes the keys that still get through after the controller has had its turn, and returns
    // each event so that it travels on.
    const auto after = desktop.application().addLocalMonitor(
        platform::eventMaskBit(platform::EventType::keyDown), [&](const platform::Event& event) {
            passedOn.push_back(event.keyCode());
            return std::optional(event);
        });
    // A plain letter must arrive first. Otherwise the missing Escape could just mean that the
    // monitor hears nothing.
    tapKey(platform::KeyCode::a);
    clock.runUntilIdle();
    EXPECT_THAT(passedOn, ::testing::ElementsAre(platform::KeyCode::a));
    ASSERT_TRUE(controller.isOpen());
    tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_THAT(passedOn, ::testing::ElementsAre(platform::KeyCode::a)) << "Escape goes no further";
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(state.feedbackPinned.get());
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel: closed (feedback Esc), instantly, screen Built-in Retina "
                                    "Display"));
    tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_THAT(passedOn, ::testing::ElementsAre(platform::KeyCode::a)) << "nor does a later one reach us";
    // The monitor's callback refers to the local list, so it has to go before the test ends.
    desktop.application().removeLocalMonitor(after);
}

TEST_F(QuickPanelControllerTest, ThePointerAwayClosesAfterTheDelayAndComingBackReversesTheFold) {
    openAtStatusItem();
    // The pointer has to be seen inside first, as the delay counts from the last poll that found
    // it there.
    pointAt(insidePanel());
    wait(0.5);
    ASSERT_TRUE(controller.isOpen());
    pointAt(outside());
    // The poll ticks every 0.1 s: the last tick inside was within 0.1 s, so 0.32 s later it is still open.
    wait(0.3);
    EXPECT_TRUE(controller.isOpen());
    // Now 0.5 s away in all, past the 0.32 s delay, but too soon for the fold to have finished.
    wait(0.2);
    ASSERT_FALSE(controller.isOpen());
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel: closed (cursor left), screen Built-in Retina Display"));
    ASSERT_TRUE(controller.driver().closing());
    const double folded = controller.driver().t.get();
    // Strictly between 0 and 1 means caught in the middle of the fold, the only time at which it
    // can be turned round.
    EXPECT_LT(folded, 1);
    EXPECT_GT(folded, 0);
    // The next poll finds the pointer back over the folding panel and opens it again.
    pointAt(insidePanel());
    wait(0.1);
    EXPECT_TRUE(controller.isOpen());
    EXPECT_FALSE(controller.driver().closing());
    EXPECT_GT(controller.driver().t.get(), 0.0) << "the unfold goes on from where the fold stood";
}

TEST_F(QuickPanelControllerTest, ThePanelClosesOnlyOnceThePointerIsAwayLongerThanTheDelay) {
    openAtStatusItem();
    pointAt(insidePanel());
    // Polled by hand to fix the moment the pointer was last inside. The delay is measured from
    // here.
    controller.pollHover();
    pointAt(outside());
    // The clock's seconds near 1000 hold 0.32 only to a billionth or so.
    clock.advance(QuickPanelController::closeDelay - 1e-9, platform::ManualClock::Main::blocked);
    controller.pollHover();
    EXPECT_TRUE(controller.isOpen());
    clock.advance(0.001, platform::ManualClock::Main::blocked);
    controller.pollHover();
    EXPECT_FALSE(controller.isOpen());
}

TEST_F(QuickPanelControllerTest, ThePanelReachesSixPointsBeyondItsFrame) {
    // Five points beyond the edge still count as inside and seven do not, which brackets the
    // margin of six. The height chosen is within the frame, so only the sideways distance matters.
    for (const auto& [beyond, stays] : {std::pair{5.0, true}, std::pair{7.0, false}}) {
        openAtStatusItem();
        const auto frame = window().frame();
        pointAt({frame.maxX() + beyond, frame.minY() + 10});
        // Far longer than the closing delay, so a panel still open is being kept open.
        wait(1);
        EXPECT_EQ(controller.isOpen(), stays) << beyond << " points beyond";
        controller.close("other");
    }
}

TEST_F(QuickPanelControllerTest, WithAFlyoutShownThePointerAwayClosesAtOnce) {
    openAtStatusItem();
    pointAt(insidePanel());
    controller.state().openFlyout(PanelFlyout::clips);
    clock.runUntilIdle();
    ASSERT_EQ(controller.visibleFlyoutKind(), PanelFlyout::clips);
    pointAt(outside());
    // One poll with no time passed: a visible flyout takes away the delay that the card alone
    // would have. Nor is there a fold.
    controller.pollHover();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(controller.driver().running());
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel/leave: cursor outside the expanded window, closing at once"));
    EXPECT_THAT(logLines(),
                ::testing::Contains("panel: closed (cursor outside the expanded window), instantly, "
                                    "screen Built-in Retina Display"));
}

TEST_F(QuickPanelControllerTest, ThePinnedFeedbackKeepsThePanelOpenWhateverThePointerDoes) {
    openAtStatusItem();
    controller.state().openFlyout(PanelFlyout::feedback);
    controller.state().pinFeedbackFlyout();
    clock.runUntilIdle();
    pointAt(outside());
    // Over six times the closing delay, so the pin and not the timing keeps the panel open.
    wait(2);
    EXPECT_TRUE(controller.isOpen());
}

TEST_F(QuickPanelControllerTest, TheFlyoutStandsBesideTheCardOrAtItsTileWithinTheScreen) {
    struct Case {
        const char* label;
        QuickMenuStyle style;
        QuickPanelOpeningAnchor anchor;
        std::optional<Rect> tile;
        double x;
    };
    const Case cases[] = {
        // Right of the card, 10 points off, or left of it at the bottom right.
        {"top",
         QuickMenuStyle::full,
         QuickPanelOpeningAnchor::presence(DropPlacement::top),
         {},
         552 + 380 + 10},
        {"bottom right",
         QuickMenuStyle::full,
         QuickPanelOpeningAnchor::presence(DropPlacement::bottomRight),
         {},
         1102 - 320 - 10},
        // The wings card is 576 wide from x 454. A left-half tile aligns the flyout's content with the
        // tile's left edge, a right-half one the right edges.
        {"left tile", QuickMenuStyle::wings, QuickPanelOpeningAnchor::presence(DropPlacement::top),
         Rect{{40, 10}, {60, 30}}, 454 + 40},
        {"right tile", QuickMenuStyle::wings, QuickPanelOpeningAnchor::presence(DropPlacement::top),
         Rect{{500, 10}, {60, 30}}, 454 + 14 + 560 - 320 - 14},
        // The strip's flyout is as wide as the card and so stays at its left.
        {"strip tile", QuickMenuStyle::strip, QuickPanelOpeningAnchor::presence(DropPlacement::top),
         Rect{{300, 10}, {60, 30}}, 552},
    };
    // The tile frames are set before the flyout opens, since its place is worked out from them.
    // The expected x come to 942, 772, 494, 694 and 552. For the right tile, 454 + 14 + 560 is the
    // tile's right edge on screen; taking off 320 of content and 14 of padding gives 694.
    for (const auto& c : cases) {
        QuickMenuStyles::store(c.style);
        controller.toggle(screen(), c.anchor);
        clock.runUntilIdle();
        auto& state = controller.state();
        state.setTileFrames(c.tile ? std::map<PanelFlyout, Rect>{{PanelFlyout::clips, *c.tile}}
                                   : std::map<PanelFlyout, Rect>{});
        state.openFlyout(PanelFlyout::clips);
        clock.runUntilIdle();
        ASSERT_NE(controller.flyoutPanel(), nullptr) << c.label;
        const auto& flyout = controller.flyoutPanel()->window();
        EXPECT_TRUE(flyout.isVisible()) << c.label;
        EXPECT_EQ(flyout.frame().minX(), c.x) << c.label;
        // Only the pinned feedback form takes the keyboard, so an ordinary flyout leaves it with
        // the other application.
        EXPECT_FALSE(controller.flyoutPanel()->acceptsKeyboard()) << c.label;
        // The flyout hangs on the panel as a child window, and closing the panel must take it off
        // the screen too.
        EXPECT_THAT(window().childWindows(),
                    ::testing::Contains(controller.flyoutPanel()->hosting().sharedWindow()))
            << c.label;
        controller.close("other");
        EXPECT_FALSE(flyout.isVisible()) << c.label;
    }
}

TEST_F(QuickPanelControllerTest, AFlyoutThatWouldLeaveTheScreenIsMovedEightPointsInside) {
    // The panel itself is held at x 1102 here, so a flyout beside it would start at 1102 + 380 +
    // 10 = 1492, 20 points from the edge. It is pushed left until its right side is at 1504.
    controller.toggle(screen(), QuickPanelOpeningAnchor::statusItem({{1480, 950}, {30, 24}}));
    clock.runUntilIdle();
    controller.state().openFlyout(PanelFlyout::clips);
    clock.runUntilIdle();
    const auto frame = controller.flyoutPanel()->window().frame();
    EXPECT_EQ(frame.maxX(), 1512 - 8);
}

TEST_F(QuickPanelControllerTest, AimTriggerRectanglesComeOutInScreenCoordinates) {
    openAtStatusItem();
    controller.state().setFlyoutAimTriggerFrames({{PanelFlyout::clips, {Rect{{10, 20}, {100, 30}}}}});
    const auto rects = controller.aimTriggerRects(PanelFlyout::clips);
    ASSERT_EQ(rects.size(), 1U);
    // From the card's top-down space: x after the padding, y measured down from the window's top.
    EXPECT_EQ(rects[0], (Rect{{1011 + 14 + 10, 982 - 50}, {100, 30}}));
    // A kind without recorded frames gives an empty list, and so does a closed panel even though
    // the frames were set.
    EXPECT_TRUE(controller.aimTriggerRects(PanelFlyout::history).empty());
    controller.close("other");
    EXPECT_TRUE(controller.aimTriggerRects(PanelFlyout::clips).empty());
}

TEST_F(QuickPanelControllerTest, AWindowLeftOnScreenAfterACloseIsRemovedAfterTwoSeconds) {
    pointAt(outside());
    openAtStatusItem();
    controller.close(true, "click outside");
    // The fold stops without telling, so nothing orders the window out.
    controller.driver().finish();
    // The check needs more than two seconds: at 2.0 the window is still there, and by 2.5 it has
    // been removed.
    wait(2.0);
    EXPECT_TRUE(window().isVisible());
    wait(0.5);
    EXPECT_FALSE(window().isVisible());
    // The frame is read after the removal, which takes the window off the screen but does not move
    // it.
    EXPECT_EQ(
        logLinesStarting("panel/mismatch: window stayed on screen 2 s after close, removing - " +
                         QuickPanelSupport::frameText(window().frame()) +
                         ", screen Built-in Retina Display, close progress 1.00")
            .size(),
        1U);
}

// The zones' sync watches an open panel whose window went away: it reports, at most every 30 s.
TEST_F(QuickPanelControllerTest, AnOpenPanelWithoutItsWindowIsReportedAfterTwoSeconds) {
    // Installing the zones starts the repeated sync that does the watching, so it comes before the
    // opening.
    controller.installHoverZones(DropPlacement::top);
    openAtStatusItem();
    // Keeps the pointer on the panel, so that no hover close ends the open state during the long
    // waits.
    pointAt(insidePanel());
    clock.advance(0.25); // between two syncs
    window().orderOut();
    const std::string line = "panel/mismatch: state is open, but no window on screen";
    // 2.1 s after the window went, but less than 2 s since a sync first noticed, because the count
    // starts at that sync.
    wait(2.1);
    EXPECT_TRUE(logLinesStarting(line).empty()) << "not yet more than 2 s since a sync saw it";
    wait(1);
    EXPECT_THAT(logLinesStarting(line),
                ::testing::ElementsAre(::testing::StartsWith(line + ", for 2 s, " +
                                                             QuickPanelSupport::frameText(window().frame()) +
                                                             ", screen Built-in Retina Display")));
    // The first report came between 2.1 and 3.1 s. At 32.1 s that is 29 to 30 s ago, so the line
    // is still held back; two seconds later it is at least 31 and a second one is due.
    wait(29);
    EXPECT_EQ(logLinesStarting(line).size(), 1U);
    wait(2);
    EXPECT_EQ(logLinesStarting(line).size(), 2U);
    EXPECT_TRUE(controller.isOpen()) << "the watch only reports";
}

TEST_F(QuickPanelControllerTest, BandHeightAndNotchWidthFollowTheScreen) {
    auto built = screen();
    // With no screen there are fixed values, 32 for the height and 200 for the width.
    EXPECT_EQ(QuickPanelController::bandHeight(std::nullopt), 32);
    EXPECT_EQ(QuickPanelController::bandHeight(built), 37);
    EXPECT_EQ(QuickPanelController::notchWidth(built), 188);
    EXPECT_EQ(QuickPanelController::notchWidth(std::nullopt), 200);
    // The sources are taken away one by one. Without the inset the height comes from the area
    // beside the notch, first 37 and then 30.
    built.safeAreaTopInset = 0;
    EXPECT_EQ(QuickPanelController::bandHeight(built), 37) << "the auxiliary area's height";
    built.auxiliaryTopLeftArea->size.height = 30;
    EXPECT_EQ(QuickPanelController::bandHeight(built), 30);
    // Only the left area is removed. That is enough for the notch width to fall back to 200, and
    // the height is now the menu bar's, 982 - 950 = 32.
    built.auxiliaryTopLeftArea.reset();
    built.visibleFrame.size.height = 950;
    EXPECT_EQ(QuickPanelController::bandHeight(built), 32) << "the menu bar";
    EXPECT_EQ(QuickPanelController::notchWidth(built), 200);
}

} // namespace
} // namespace marlet
