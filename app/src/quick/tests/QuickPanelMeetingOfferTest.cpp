/*
 * Follows the offer shown when a call ends while a meeting is being recorded. The offer has two
 * parts that the tests keep apart: the card, seen in the state's meetingEndOffer, and the hold,
 * seen in offerHoldsOpen, which keeps a panel open that the offer itself opened. The hold decides
 * whether withdrawing the offer closes the panel or only removes the card. Recordings run through
 * the shared MeetingCapture, so the fixture has to end them.
 */
#include "accessibility/TextWriteTrace.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickPanelController.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

// The call-ended offer of a running meeting recording.
class QuickPanelMeetingOfferTest : public testing::AppTest {
protected:
    // Parks the pointer at (100, 100), away from the top edge, so that a panel opened by the offer
    // does not start with the pointer on it. The stored style is full, so a strip can only come
    // from the offer.
    QuickPanelMeetingOfferTest() {
        (void)platform::Defaults::standard().set(TextWriteTrace::defaultsKey, true);
        QuickMenuStyles::store(QuickMenuStyle::full);
        other = launch("com.example.editor", "Editor");
        clock.runUntilIdle();
        pointAt({100, 100});
    }
    // The capture is shared by the whole process, so a recording left running would reach into the
    // next test. This body runs before the controller member is destroyed.
    ~QuickPanelMeetingOfferTest() override {
        if (MeetingCapture::shared().isRecording()) {
            MeetingCapture::shared().stop();
        }
    }

    // A failed ASSERT returns from this helper only; the calling test would carry on without a
    // recording.
    void startRecording() {
        MeetingConsent::markWarned();
        ASSERT_TRUE(MeetingCapture::shared().start());
        clock.runUntilIdle();
    }
    void pointAt(platform::Point framePoint) {
        desktop.inputEvents().moveMouse(desktop.screens().flipped(framePoint));
        clock.runUntilIdle();
    }
    // Reads the live window, so call it only while the panel is open.
    platform::Point insidePanel() const {
        const auto f = controller.panelWindow()->window().frame();
        return {f.minX() + f.size.width / 2, f.minY() + f.size.height / 2};
    }

    std::shared_ptr<platform::StandInApp> other;
    QuickPanelController controller;
};

TEST_F(QuickPanelMeetingOfferTest, WithoutARecordingThereIsNoOffer) {
    controller.showMeetingOffer();
    clock.runUntilIdle();
    EXPECT_FALSE(controller.isOpen());
    // Without a recording the offer is dropped entirely, so no card is left waiting for a later
    // opening.
    EXPECT_FALSE(controller.state().meetingEndOffer.get());
}

TEST_F(QuickPanelMeetingOfferTest, TheOfferOpensTheStripAndHoldsItUntilWithdrawn) {
    startRecording();
    controller.showMeetingOffer();
    clock.runUntilIdle();
    ASSERT_TRUE(controller.isOpen());
    EXPECT_TRUE(controller.state().meetingEndOffer.get());
    EXPECT_TRUE(controller.offerHoldsOpen());
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(controller.viewBand());
    EXPECT_EQ(controller.viewBand()->style, QuickMenuStyle::strip) << "whatever style is stored";
    EXPECT_EQ(controller.openingAnchor(), QuickPanelOpeningAnchor::presence(DropPlacement::top));

    // Tries both usual reasons for closing, time with the pointer elsewhere and a click outside,
    // against the hold.
    clock.advance(2);
    desktop.inputEvents().click(desktop.screens().flipped({100, 100}));
    clock.runUntilIdle();
    EXPECT_TRUE(controller.isOpen()) << "neither the pointer away nor a click elsewhere closes it";

    controller.withdrawMeetingOffer();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_FALSE(controller.state().meetingEndOffer.get());
    // Withdrawing closes with the fold animation, so the driver is still at work although isOpen()
    // is already false.
    EXPECT_TRUE(controller.driver().closing());
    EXPECT_THAT(logLines(),
                ::testing::Contains(::testing::StartsWith("panel: closed (meeting offer withdrawn)")));
}

TEST_F(QuickPanelMeetingOfferTest, OnceThePointerWasOnThePanelWithdrawingOnlyDropsTheCard) {
    startRecording();
    controller.showMeetingOffer();
    clock.runUntilIdle();
    // Touching the panel ends the hold. From here on the panel belongs to the user, and
    // withdrawing the offer must not close it.
    pointAt(insidePanel());
    clock.advance(0.2);
    EXPECT_FALSE(controller.offerHoldsOpen());
    controller.withdrawMeetingOffer();
    clock.runUntilIdle();
    EXPECT_TRUE(controller.isOpen());
    EXPECT_FALSE(controller.state().meetingEndOffer.get());
    EXPECT_THAT(logLines(), ::testing::Not(::testing::Contains(
                                ::testing::StartsWith("panel: closed (meeting offer withdrawn)"))));
}

TEST_F(QuickPanelMeetingOfferTest, AnOpenPanelTakesTheCardWithoutBeingHeld) {
    startRecording();
    controller.statusItemClick(*desktop.screens().mainScreen(), {{1200, 950}, {30, 24}});
    clock.runUntilIdle();
    ASSERT_TRUE(controller.isOpen());
    // Kept for comparison: an offer arriving on an open panel must not move it to the top
    // placement.
    const auto anchor = controller.openingAnchor();
    controller.showMeetingOffer();
    clock.runUntilIdle();
    EXPECT_TRUE(controller.state().meetingEndOffer.get());
    EXPECT_FALSE(controller.offerHoldsOpen());
    EXPECT_EQ(controller.openingAnchor(), anchor);
    controller.withdrawMeetingOffer();
    EXPECT_TRUE(controller.isOpen()) << "an offer that did not open the panel does not close it";
}

TEST_F(QuickPanelMeetingOfferTest, TheWelcomeKeepsThePanelClosedEvenForAnOffer) {
    startRecording();
    controller.beginMagicWelcome();
    controller.showMeetingOffer();
    clock.runUntilIdle();
    EXPECT_FALSE(controller.isOpen());
    // The card is kept in the state although the panel may not open, but there is nothing to hold
    // open.
    EXPECT_TRUE(controller.state().meetingEndOffer.get());
    EXPECT_FALSE(controller.offerHoldsOpen());
}

} // namespace
} // namespace marlet
