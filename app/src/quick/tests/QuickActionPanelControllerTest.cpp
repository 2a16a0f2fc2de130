/*
 * Exercises the panel controller's states (hidden, collapsed, actions, message) by calling it
 * directly, with the test clock standing for time. Deadlines are tested from both sides: advance
 * to just before, check that nothing happened, then step just past. A state change replaces the
 * running dismissal timer, so the order of calls and advances within a test matters. Frames are in
 * bottom-left screen coordinates, and the controller is shared, so the tests start by showing a
 * selection. Menus, errors and results are caught by handlers installed before the call that
 * triggers them.
 */
#include "quick/QuickActionPanelController.hpp"

#include "platform/desktop/OpenMenu.hpp"
#include "platform/desktop/Window.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/tests/QuickActionTestSelections.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Point;
using Panel = QuickActionPanelController;
using State = Panel::State;

class QuickActionPanelControllerTest : public testing::AppTest {
protected:
    void SetUp() override {
        auto& cache = QuickActionBarMetrics::widthCache();
        for (auto action : allQuickActionIDs()) {
            cache[action] = 80;
        }
        launch("com.example.Notes", "Notes");
        selection = testing::notesSelection("hello world");
    }
    // The pointer, given in bottom-left screen coordinates.
    void pointAt(Point p) {
        // Input events count y from the top. Flipping y against the top of the screen is its own
        // inverse, so the helper that makes bottom-left points serves for the way back too.
        desktop.inputEvents().moveMouse(
            QuickActionSelectionReader::cocoaPoint(p, QuickActionSelectionReader::screenMaxY()));
    }
    // Needs a window, so call it after the first show().
    platform::Rect frame() const { return bar.window()->frame(); }

    Panel& bar = Panel::shared();
    QuickActionSelection selection;
};

TEST_F(QuickActionPanelControllerTest, ShowingPlacesTheBeadAndArmsTheDismissal) {
    bar.show(selection, {QuickActionID::improve, QuickActionID::translate});
    ASSERT_NE(bar.window(), nullptr);
    EXPECT_EQ(bar.window()->level(), 101);
    EXPECT_FALSE(bar.window()->canBecomeKey());
    EXPECT_TRUE(bar.window()->isNonactivatingPanel());
    EXPECT_EQ(bar.window()->collectionBehavior(), 274u);
    EXPECT_EQ(frame(), (platform::Rect{{679.5, 424.5}, {96, 96}}));
    EXPECT_TRUE(bar.window()->isVisible());
    // The log line gives the length and a signature of the selection but must not contain its
    // text; "hello world" counts as 11 chars.
    const auto lines = logLinesStarting("Quick Actions: selection 11 chars, sig=");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(", ax-text, Notes")) << lines[0];
    EXPECT_EQ(lines[0].find("hello"), std::string::npos);

    // 7.9 s before the second show and 7.9 s after it make 15.8 s, so a timer left over from the
    // first show would have hidden the bar by then.
    clock.advance(7.9);
    bar.show(selection, {QuickActionID::shorter});
    auto* first = bar.window();
    clock.advance(7.9);
    EXPECT_EQ(bar.state(), State::collapsed) << "a second show restarts the 8 s";
    EXPECT_EQ(bar.window(), first) << "made once";
    clock.advance(0.2);
    EXPECT_EQ(bar.state(), State::hidden);
    EXPECT_FALSE(bar.window()->isVisible());
    // Hiding clears the current selection and keeps the last one, from which a message shown later
    // still takes its place.
    EXPECT_FALSE(bar.selection());
    EXPECT_TRUE(bar.lastSelection());
}

TEST_F(QuickActionPanelControllerTest, ExpandingKeepsTheBeadWhereItWasAndTimersFollowTheState) {
    bar.show(selection, {QuickActionID::improve, QuickActionID::translate});
    const auto collapsed = frame();
    // The bead is in the middle of the 96-pt panel. In the bar its middle is 6 pt of padding plus
    // half of 32 from the left, and 22 pt up, so expanding must move the window for the bead to
    // stay still.
    const double beadX = collapsed.minX() + collapsed.size.width / 2;
    bar.expand();
    ASSERT_EQ(bar.state(), State::actions);
    EXPECT_EQ(frame().size, (platform::Size{398, 44}));
    EXPECT_TRUE(bar.beadOnLeft());
    EXPECT_DOUBLE_EQ(frame().minX() + 6 + 16, beadX);
    EXPECT_DOUBLE_EQ(frame().minY() + 22, collapsed.minY() + 48);
    clock.advance(11.9);
    EXPECT_EQ(bar.state(), State::actions);
    // Collapsing starts a 6 s dismissal of its own: the bar is there after 5.9 s and gone after
    // 6.1, whatever was left of the time it had while expanded.
    bar.toggle();
    EXPECT_EQ(bar.state(), State::collapsed);
    clock.advance(5.9);
    EXPECT_EQ(bar.state(), State::collapsed);
    clock.advance(0.2);
    EXPECT_EQ(bar.state(), State::hidden);
}

TEST_F(QuickActionPanelControllerTest, LeavingTheBarCollapsesItUnlessThePointerIsNear) {
    bar.show(selection, {QuickActionID::improve});
    bar.expand();
    // Saved while expanded, since the pointer positions below are measured from this frame and a
    // collapse changes the current one.
    const auto expanded = frame();
    struct Case {
        Point pointer;
        bool stays;
    };
    // The pointer counts as near up to 8 pt outside the frame: 7 and 8 keep the bar, 9 lets it go.
    // The collapsing case has to come last, because the dismissal check after the loop starts from
    // the collapsed state.
    const Case cases[] = {
        {{expanded.maxX() + 7, expanded.minY() + 5}, true},
        {{expanded.minX() - 8, expanded.maxY() + 8}, true},
        {{expanded.maxX() + 9, expanded.minY() + 5}, false},
    };
    for (const auto& c : cases) {
        if (bar.state() != State::actions) {
            bar.expand();
        }
        pointAt(c.pointer);
        bar.scheduleCollapse();
        // 0.51 s and then 0.02 s more step across the 0.52 s delay, so the pointer's position has
        // its effect when the delay ends and not before.
        clock.advance(0.51);
        EXPECT_EQ(bar.state(), State::actions);
        clock.advance(0.02);
        EXPECT_EQ(bar.state() == State::actions, c.stays) << c.pointer.x;
    }
    clock.advance(5.9);
    EXPECT_EQ(bar.state(), State::collapsed) << "collapsing re-arms the dismissal at 6 s";
    clock.advance(0.2);
    EXPECT_EQ(bar.state(), State::hidden);

    bar.show(selection, {QuickActionID::improve});
    bar.expand();
    // Far from the bar, so nearness cannot be what keeps it open: 1.3 s pass in all, and the
    // cancelled collapse is the reason it stays.
    pointAt({0, 0});
    bar.scheduleCollapse();
    clock.advance(0.3);
    bar.cancelCollapse();
    clock.advance(1);
    EXPECT_EQ(bar.state(), State::actions) << "re-entering cancels the collapse";
}

TEST_F(QuickActionPanelControllerTest, EscapeCancelsOnlyAShownBar) {
    EXPECT_FALSE(bar.handleKeyDown(53));
    bar.show(selection, {});
    EXPECT_FALSE(bar.handleKeyDown(1));
    // 0 leaves the bar collapsed, 1 expands it and 2 shows a message. Each round shows it again
    // because the key has just hidden it.
    for (auto reach : {0, 1, 2}) {
        bar.show(selection, {});
        if (reach == 1) {
            bar.expand();
        } else if (reach == 2) {
            bar.showMessage(InterfaceText::verbatim("Готово"), InterfaceText::verbatim(""));
        }
        EXPECT_TRUE(bar.handleKeyDown(53)) << reach;
        EXPECT_EQ(bar.state(), State::hidden);
    }
}

TEST_F(QuickActionPanelControllerTest, TheMoreMenuListsWhatTheBarLacksAndTracksItsGeneration) {
    // A read-only copy, as the list depends on whether the text can be replaced: here it offers
    // summarize, explain and reply, while the editable selection gets rewriting actions instead.
    // Actions already on the bar are left out in both cases.
    auto readOnly = selection;
    readOnly.isEditable = false;
    using A = QuickActionID;
    EXPECT_EQ(Panel::moreMenuActions(readOnly, {A::translate}),
              (std::vector<A>{A::summarize, A::explain, A::reply}));
    EXPECT_EQ(Panel::moreMenuActions(selection, {A::improve, A::shorter}),
              (std::vector<A>{A::translate, A::business, A::friendly, A::naturalEnglish}));

    bar.show(readOnly, {A::translate, A::summarize});
    clock.advance(3);
    std::vector<std::string> titles;
    bool trackingInside = false;
    // Registered before showMoreMenu(), which returns once the menu is dismissed. The handler is
    // therefore the place to look at the state while the menu is open.
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
        titles = menu.titles();
        trackingInside = bar.isTrackingMoreMenu();
        menu.dismiss();
    });
    bar.showMoreMenu(readOnly);
    EXPECT_EQ(titles, (std::vector<std::string>{title(A::explain), title(A::reply), "-", "Настройки AI…",
                                                "Не показывать в Notes"}));
    EXPECT_TRUE(trackingInside);
    EXPECT_TRUE(bar.isTrackingMoreMenu()) << "until the step after the menu";
    bool trackingInSecond = false;
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
        // Runs the step the first menu left behind while the second is open. That step belongs to
        // an older generation and must not clear the tracking flag of the newer menu.
        clock.runUntilIdle();
        trackingInSecond = bar.isTrackingMoreMenu();
        menu.dismiss();
    });
    bar.showMoreMenu(readOnly);
    EXPECT_TRUE(trackingInSecond) << "the first menu's late step leaves the second alone";
    clock.runUntilIdle();
    EXPECT_FALSE(bar.isTrackingMoreMenu());
    // 3 s had passed before the menus. With the first timer the bar would be gone 5 s from here,
    // so lasting 7.9 s shows that closing the menu started a new one.
    clock.advance(7.9);
    EXPECT_EQ(bar.state(), State::collapsed) << "the closed menu re-arms 8 s";
    clock.advance(0.2);
    EXPECT_EQ(bar.state(), State::hidden);
}

TEST_F(QuickActionPanelControllerTest, MessagesGoBelowTheAnchorOrAboveNearTheBottom) {
    bar.show(selection, {});
    bar.showMessage(InterfaceText::verbatim("Скопировано"), InterfaceText::verbatim("Notes"));
    EXPECT_EQ(bar.state(), State::message);
    EXPECT_EQ(frame(), (platform::Rect{{557, 418}, {286, 72}}));
    clock.advance(1.4);
    EXPECT_EQ(bar.state(), State::message);
    clock.advance(0.2);
    EXPECT_EQ(bar.state(), State::hidden);

    auto low = selection;
    // Too low for a 72-pt card to fit underneath, so it goes 16 pt above: 60 + 16 = 76. It is
    // centred on the anchor across, 700 - 286 / 2 = 557.
    low.anchor = {700, 60};
    std::vector<std::string> errors;
    bar.errorPresenter = [&](const InterfaceText& shown, bool) {
        const std::string message = shown.resolved();
        errors.push_back(message);
    };
    // Besides reporting the error, this makes `low` the last selection. showMessage() takes no
    // selection, so the frame checked below depends on this call.
    bar.presentError(InterfaceText::verbatim("failed"), low, false);
    EXPECT_EQ(errors, std::vector<std::string>{"failed"});
    bar.showMessage(InterfaceText::verbatim("Выделение изменилось"), InterfaceText::verbatim(""));
    EXPECT_EQ(frame(), (platform::Rect{{557, 76}, {286, 72}})) << "placed by the last selection, above it";
}

TEST_F(QuickActionPanelControllerTest, TheWaitingPeriodHoldsTheActivityCard) {
    bar.show(selection, {});
    int cancels = 0;
    bar.waitInCorner(InterfaceText::verbatim("Улучшить"), [&] { ++cancels; });
    EXPECT_EQ(bar.state(), State::hidden);
    EXPECT_TRUE(bar.selection()) << "the selection stays while it waits";
    auto& card = ScreenReplyActivity::shared();
    ASSERT_TRUE(card.owner());
    // Copied out, because the next wait puts another owner in the card and the two are compared
    // afterwards.
    const auto first = *card.owner();
    EXPECT_FALSE(first.isScreenReply());
    bar.waitInCorner(InterfaceText::verbatim("Перевести"), [&] { ++cancels; });
    ASSERT_TRUE(card.owner());
    EXPECT_NE(*card.owner(), first) << "each wait has its own owner";
    EXPECT_EQ(cancels, 0) << "the earlier wait is released, not cancelled";
    // Cancelling the card reaches the wait that holds it now. The count goes to 1 and not 2, as
    // the released first wait no longer has a say.
    card.cancel();
    clock.runUntilIdle();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(bar.isWaitingInCorner());

    std::vector<CloudResultRequest> shown;
    bar.resultPresenter = [&](CloudResultRequest request) { shown.push_back(std::move(request)); };
    bar.waitInCorner(InterfaceText::verbatim("Улучшить"), [] {});
    QuickActionTransformResult result;
    result.text = "Hello";
    bar.presentResult(result, QuickActionID::improve, selection);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Hello");
    EXPECT_FALSE(bar.isWaitingInCorner());
    // The card may be free or belong to a screen reply; only an owner left by a quick action would
    // mean that the wait was not ended.
    EXPECT_FALSE(card.owner() && !card.owner()->isScreenReply()) << "the card went with the result";
}

} // namespace
} // namespace marlet
