/*
 * Checks when hovering opens, switches and closes the quick panel's flyouts, with timers, pointer
 * and time all under the test's control. Leaving a tile or panel queues a delayed close. Entering
 * another tile switches at once, unless the pointer is heading for the open flyout; then the tile
 * becomes a candidate and an aim item is queued. Pointer moves, pinning or leaving the tile can
 * settle that candidate before its item runs. Running a queued item by hand stands for its timer
 * firing, and an outdated item must change nothing.
 */
#include "clipboard/ClipboardManager.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "quick/QuickPanelState.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using FlyoutsKind = QuickPanelState::FlyoutKind;
using platform::Point;
using platform::Rect;

// Keeps a queued item with the delay asked for. Nothing waits for that delay: the item runs when a
// test calls perform().
struct FlyoutsScheduled {
    std::shared_ptr<platform::WorkItem> item;
    double delay;
};

// The history tile, the open flyout to its right, and the clips tile in between.
const Rect flyoutsHistoryTile{{0, 0}, {100, 30}};
// Read as origin and size, the history tile spans x 0 to 100, the clips tile 100 to 115, and the
// flyout starts at 120. So (105, 15) lies on the clips tile and (125, 15) inside the flyout.
const Rect flyoutsFlyoutFrame{{120, -100}, {200, 300}};
const Rect flyoutsClipsTile{{100, -5}, {15, 40}};

class QuickPanelFlyoutsTest : public testing::AppTest {
protected:
    QuickPanelFlyoutsTest() {
        state->flyoutCloseScheduler = [this](auto item, double delay) { closes.push_back({item, delay}); };
        state->flyoutAimScheduler = [this](auto item, double delay) { aims.push_back({item, delay}); };
        state->flyoutAimPointer = [this] { return pointer; };
        state->flyoutAimNow = [this] { return now; };
        // Without a geometry there is no aim to protect, so another tile switches at once.
        // Clearing flyoutShown gives that answer for history too.
        state->flyoutAimGeometry = [this](FlyoutsKind kind) -> std::optional<QuickPanelMenuAim::Geometry> {
            if (kind != FlyoutsKind::history || !flyoutShown) {
                return std::nullopt;
            }
            return QuickPanelMenuAim::Geometry{flyoutsHistoryTile, flyoutsFlyoutFrame};
        };
        // Kinds other than clips get the history tile, which the pinning test relies on for
        // feedback.
        state->flyoutAimTriggerContains = [](FlyoutsKind kind, Point p) {
            return (kind == FlyoutsKind::clips ? flyoutsClipsTile : flyoutsHistoryTile).contains(p);
        };
    }

    void moveTo(Point p) {
        pointer = p;
        state->trackFlyoutAim(p, now);
    }

    // History open and the pointer on its way out of the tile towards the flyout.
    void aimFromHistory() {
        // Starting at time 100, the step from x 99 inside the tile to 105 sets the deadline to
        // 100.3. The clips tile is entered at 100.1, so its item is queued with the remaining 0.2.
        // The helper leaves now at 100.1 and expects aims to be empty beforehand.
        pointer = {50, 15};
        state->hoverFlyoutTrigger(FlyoutsKind::history, true);
        ASSERT_EQ(*state->flyout(), FlyoutsKind::history);
        moveTo({99, 15});
        moveTo({105, 15});
        ASSERT_NEAR(state->flyoutAimDeadline().value_or(0), now + 0.3, 1e-9);
        now += 0.1;
        state->hoverFlyoutTrigger(FlyoutsKind::clips, true);
        ASSERT_EQ(state->flyoutAimCandidate(), FlyoutsKind::clips);
        ASSERT_EQ(aims.size(), 1U);
        ASSERT_NEAR(aims.back().delay, 0.2, 1e-9);
    }

    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    std::vector<FlyoutsScheduled> closes;
    std::vector<FlyoutsScheduled> aims;
    // Starts outside both tiles and the flyout.
    Point pointer{-50, -50};
    double now = 100;
    bool flyoutShown = true;
};

TEST_F(QuickPanelFlyoutsTest, LeavingATileClosesItsFlyoutTwoSecondsLaterUnlessThePointerReturns) {
    state->hoverFlyoutTrigger(FlyoutsKind::power, true);
    state->powerShowsDurations.set(true);
    state->hoverFlyoutTrigger(FlyoutsKind::power, false);
    ASSERT_EQ(closes.size(), 1U);
    EXPECT_EQ(closes[0].delay, 2.0);
    // Entering the panel makes the first close item outdated. Leaving the panel and then the tile
    // queues two more, of which the later one alone may close the flyout.
    state->hoverFlyoutPanel(FlyoutsKind::power, true);
    closes[0].item->perform();
    EXPECT_EQ(*state->flyout(), FlyoutsKind::power);

    state->hoverFlyoutPanel(FlyoutsKind::power, false);
    state->hoverFlyoutTrigger(FlyoutsKind::power, false);
    ASSERT_EQ(closes.size(), 3U);
    closes[1].item->perform();
    EXPECT_EQ(*state->flyout(), FlyoutsKind::power);
    EXPECT_TRUE(state->powerShowsDurations.get());
    closes[2].item->perform();
    EXPECT_EQ(*state->flyout(), std::nullopt);
    EXPECT_FALSE(state->powerShowsDurations.get());
    EXPECT_FALSE(state->flyoutClosePending());

    state->hoverFlyoutTrigger(FlyoutsKind::keepAwake, false);
    EXPECT_EQ(closes.size(), 3U); // not the open one
}

TEST_F(QuickPanelFlyoutsTest, AnotherTileSwitchesAtOnceWithoutAnAim) {
    flyoutShown = false;
    state->hoverFlyoutTrigger(FlyoutsKind::history, true);
    pointer = {105, 15};
    state->hoverFlyoutTrigger(FlyoutsKind::clips, true);
    EXPECT_EQ(*state->flyout(), FlyoutsKind::clips);
    EXPECT_TRUE(aims.empty());

    // Opening the flyout that is already open must not toggle it shut.
    state->openFlyout(FlyoutsKind::clips);
    EXPECT_EQ(*state->flyout(), FlyoutsKind::clips);
}

TEST_F(QuickPanelFlyoutsTest, ATileCrossedOnTheWayToTheFlyoutOnlyWaits) {
    aimFromHistory();
    EXPECT_EQ(*state->flyout(), FlyoutsKind::history);
    EXPECT_TRUE(state->isFlyoutAimHeld(now));
    // The deadline itself no longer counts as held.
    EXPECT_FALSE(state->isFlyoutAimHeld(100.3));

    moveTo({125, 15}); // reached the flyout
    EXPECT_EQ(state->flyoutAimCandidate(), std::nullopt);
    aims[0].item->perform();
    EXPECT_EQ(*state->flyout(), FlyoutsKind::history);
}

TEST_F(QuickPanelFlyoutsTest, AnAimThatEndedLeavesNoOriginBehind) {
    aimFromHistory();
    moveTo({125, 15}); // reached the flyout
    // Both points lie outside the history tile. If the earlier start inside that tile were still
    // remembered, moving on to 111 could pass for a new approach to the flyout.
    moveTo({110, 15});
    moveTo({111, 15});
    EXPECT_EQ(state->flyoutAimDeadline(), std::nullopt);
}

TEST_F(QuickPanelFlyoutsTest, PinningTheFeedbackFlyoutDropsAWaitingSwitch) {
    // The fixture's hook knows history alone, so feedback needs its own geometry before an aim can
    // start from it.
    state->flyoutAimGeometry = [](FlyoutsKind kind) -> std::optional<QuickPanelMenuAim::Geometry> {
        if (kind != FlyoutsKind::feedback) {
            return std::nullopt;
        }
        return QuickPanelMenuAim::Geometry{flyoutsHistoryTile, flyoutsFlyoutFrame};
    };
    pointer = {50, 15};
    state->hoverFlyoutTrigger(FlyoutsKind::feedback, true);
    moveTo({99, 15});
    moveTo({105, 15});
    state->hoverFlyoutTrigger(FlyoutsKind::clips, true);
    ASSERT_EQ(state->flyoutAimCandidate(), FlyoutsKind::clips);
    state->pinFeedbackFlyout();
    EXPECT_EQ(state->flyoutAimCandidate(), std::nullopt);
    aims.at(0).item->perform();
    EXPECT_EQ(*state->flyout(), FlyoutsKind::feedback);
}

TEST_F(QuickPanelFlyoutsTest, ThePointerStayingOnTheCrossedTileOpensItAtTheDeadline) {
    aimFromHistory();
    // The pointer is still at (105, 15), on the clips tile, so the waiting switch goes through.
    aims[0].item->perform();
    EXPECT_EQ(*state->flyout(), FlyoutsKind::clips);
}

TEST_F(QuickPanelFlyoutsTest, TheCandidateIsDroppedWhenThePointerLeftItsTile) {
    aimFromHistory();
    // At y 80 the pointer is below the clips tile, which ends at y 35.
    pointer = {106, 80};
    state->hoverFlyoutTrigger(FlyoutsKind::clips, false);
    EXPECT_EQ(state->flyoutAimCandidate(), std::nullopt);
    aims[0].item->perform(); // its generation is gone
    EXPECT_EQ(*state->flyout(), FlyoutsKind::history);
}

TEST_F(QuickPanelFlyoutsTest, AMoveThatTurnsAwayOpensTheWaitingCandidateAtOnce) {
    struct Case {
        const char* name;
        Point to;
        std::optional<FlyoutsKind> candidate;
        FlyoutsKind open;
    };
    // The helper leaves the pointer at x 105. A gain of 0.05 is too little and 104 goes back, so
    // both open clips at once, while 110 keeps the aim and clips goes on waiting.
    for (const auto& c : std::vector<Case>{
             {"too little progress", {105.05, 15}, std::nullopt, FlyoutsKind::clips},
             {"backwards", {104, 15}, std::nullopt, FlyoutsKind::clips},
             {"further on", {110, 15}, FlyoutsKind::clips, FlyoutsKind::history},
         }) {
        SCOPED_TRACE(c.name);
        state->closeFlyout();
        // The helper asserts exactly one queued aim and moves the time on, so both are put back
        // for each row.
        aims.clear();
        now = 100;
        aimFromHistory();
        moveTo(c.to);
        EXPECT_EQ(state->flyoutAimCandidate(), c.candidate);
        EXPECT_EQ(*state->flyout(), c.open);
    }
}

TEST_F(QuickPanelFlyoutsTest, ARepeatedPointNeitherLosesTheAimNorSetsTheDeadline) {
    pointer = {50, 15};
    state->hoverFlyoutTrigger(FlyoutsKind::history, true);
    moveTo({99, 15});
    moveTo({99, 15});
    EXPECT_EQ(state->flyoutAimDeadline(), std::nullopt);
    moveTo({105, 15});
    // Were the deadline renewed by the moves at 100.2, it would become 100.5. It stays at the
    // 100.3 set by the first step towards the flyout.
    now += 0.2;
    moveTo({105, 15});
    moveTo({110, 15});
    EXPECT_NEAR(state->flyoutAimDeadline().value_or(0), 100.3, 1e-9); // not extended
}

TEST_F(QuickPanelFlyoutsTest, TheFlyoutsGeometryChangingEndsTheAim) {
    aimFromHistory();
    // The pointer stays on the clips tile, where the item would otherwise open clips. The vanished
    // geometry alone makes it drop the candidate and leave history open.
    flyoutShown = false;
    aims[0].item->perform();
    EXPECT_EQ(*state->flyout(), FlyoutsKind::history);
    EXPECT_EQ(state->flyoutAimCandidate(), std::nullopt);
}

TEST_F(QuickPanelFlyoutsTest, TheInsertLastRowOpensHistoryOnlyWithSomethingToInsert) {
    state->hoverInsertLast(true);
    EXPECT_FALSE(state->insertLastHover.get());
    EXPECT_EQ(*state->flyout(), std::nullopt);

    state->lastDictation.set("Hello");
    state->hoverInsertLast(true);
    EXPECT_TRUE(state->insertLastHover.get());
    EXPECT_EQ(*state->flyout(), FlyoutsKind::history);
    state->hoverInsertLast(false);
    ASSERT_EQ(closes.size(), 1U);
    // Entering again outdates the first close item, so the one queued by the second leave is run.
    state->hoverInsertLast(true);
    state->hoverInsertLast(false);
    closes.back().item->perform();
    EXPECT_EQ(*state->flyout(), std::nullopt);
    // Set by hand to show that closing the flyout clears the row's highlight without a leave
    // event.
    state->insertLastHover.set(true);
    state->openFlyout(FlyoutsKind::history);
    state->closeFlyout();
    EXPECT_FALSE(state->insertLastHover.get());
}

TEST_F(QuickPanelFlyoutsTest, ThePinnedFeedbackFlyoutStaysWhenThePointerLeaves) {
    state->openFlyout(FlyoutsKind::feedback);
    state->pinFeedbackFlyout();
    EXPECT_TRUE(state->feedbackPinned.get());
    // Leaving the tile or the panel queues no close while pinned. Opening history below ends the
    // pin, but the typed text stays in the session.
    state->hoverFlyoutTrigger(FlyoutsKind::feedback, false);
    state->hoverFlyoutPanel(FlyoutsKind::feedback, false);
    EXPECT_TRUE(closes.empty());
    state->setFeedbackText("Crash on start");
    state->openFlyout(FlyoutsKind::history);
    EXPECT_FALSE(state->feedbackPinned.get());
    EXPECT_EQ(state->feedbackSession->snapshot().draft.message, "Crash on start");
    state->pinFeedbackFlyout(); // only on the feedback flyout
    EXPECT_FALSE(state->feedbackPinned.get());
}

TEST_F(QuickPanelFlyoutsTest, AnUnchangedLayoutReportCallsNobody) {
    int calls = 0;
    state->onSectionCapTops = [&] { ++calls; };
    state->setSectionCapTops({{FlyoutsKind::history, 40}});
    state->setSectionCapTops({{FlyoutsKind::history, 40}});
    state->setTileFrames({{FlyoutsKind::clips, flyoutsClipsTile}});
    state->setTileFrames({{FlyoutsKind::clips, flyoutsClipsTile}});
    // The same two frames in another order count as a change. The calls add up to four: one for
    // the cap tops, one for the tile frames and two here.
    state->setFlyoutAimTriggerFrames({{FlyoutsKind::clips, {flyoutsClipsTile, flyoutsHistoryTile}}});
    state->setFlyoutAimTriggerFrames({{FlyoutsKind::clips, {flyoutsHistoryTile, flyoutsClipsTile}}});
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(state->sectionCapTops().at(FlyoutsKind::history), 40);
}

TEST_F(QuickPanelFlyoutsTest, WorkLeftScheduledDoesNothingOnceTheModelIsGone) {
    state->openFlyout(FlyoutsKind::power);
    state->hoverFlyoutTrigger(FlyoutsKind::power, false);
    // The copied pointer keeps the item at hand after the state is gone. The item must then be
    // cancelled, and running it must do no harm.
    auto item = closes.at(0).item;
    state.reset();
    item->perform();
    EXPECT_TRUE(item->isCancelled());
}

} // namespace
} // namespace marlet
