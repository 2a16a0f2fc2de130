/*
 * Checks that the quick panel's feedback card and the form session work on one draft, and that a
 * send moves the card through its steps. Text set through the state shows up in the session's
 * snapshot, and a draft pushed into the session shows up in the state. A send reaches a transport
 * that holds it, so a test waits for it to arrive, may act while it is pending, and then answers
 * it. The draft's request ID survives a failed send and changes after a successful one.
 */
#include "clipboard/ClipboardManager.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackService.hpp"
#include "quick/QuickPanelState.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/HeldFeedbackTransport.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/VerbatimText.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

using FeedbackKind = QuickPanelState::FlyoutKind;
using FeedbackStep = QuickPanelState::FeedbackCardStep;

// The state is built from the clipboard, so the clipboard has to be declared first. The session
// reference is taken from the state but is still read after the last test resets the state, so the
// session has to outlive it.
class QuickPanelFeedbackTest : public testing::AppTest {
protected:
    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    std::shared_ptr<testing::HeldFeedbackTransport> transport =
        std::make_shared<testing::HeldFeedbackTransport>();
    std::shared_ptr<FeedbackService> service = std::make_shared<FeedbackService>(transport);
    FeedbackFormSession& session = *state->feedbackSession;

    void waitForSends(std::size_t count) {
        ASSERT_TRUE(testing::runMainUntil([&] { return transport->count() >= count; }));
    }
    // Draining the clock after the answer lets the state react before the caller checks anything.
    // Call waitForSends first, so that a held request exists to be answered.
    void answer(FeedbackService::Result result) {
        transport->answer(std::move(result));
        clock.runUntilIdle();
    }
};

TEST_F(QuickPanelFeedbackTest, TheCardAndTheWindowEditOneDraft) {
    EXPECT_EQ(state->feedbackSession, FeedbackFormSession::shared());
    state->openFlyout(FeedbackKind::feedback);
    state->setFeedbackText("The panel flickers");
    state->setFeedbackDiagnostics(false);
    EXPECT_EQ(session.snapshot().draft.message, "The panel flickers");
    EXPECT_FALSE(session.snapshot().draft.includeDiagnostics);

    // Setting the same text again must not count as an edit, or the request ID would change and a
    // repeat would look like a new message.
    const auto request = session.snapshot().requestID;
    state->setFeedbackText("The panel flickers");
    EXPECT_EQ(session.snapshot().requestID, request);

    state->closeFlyout();
    FeedbackDraft fromWindow = session.snapshot().draft;
    fromWindow.message = "Written in the window";
    fromWindow.includeDiagnostics = true;
    session.update(fromWindow);
    state->openFlyout(FeedbackKind::feedback);
    EXPECT_EQ(*state->feedbackText(), "Written in the window");
    EXPECT_TRUE(*state->feedbackDiagnostics());
}

TEST_F(QuickPanelFeedbackTest, OpeningTheFlyoutStartsANewComposeUnlessASendRuns) {
    struct Case {
        FeedbackStep before;
        FeedbackStep after;
    };
    for (const auto& c :
         std::vector<Case>{{FeedbackStep::sent("R-1"), {}},
                           {FeedbackStep::failed("offline"_words), {}},
                           {{FeedbackStep::Case::confirm, {}}, {}},
                           {{FeedbackStep::Case::sending, {}}, {FeedbackStep::Case::sending, {}}}}) {
        // Closing first makes the next call a fresh opening, since the previous row left the
        // flyout open. The step is then set by hand, so no real send stands behind the sending
        // row.
        state->closeFlyout();
        state->feedbackStep.set(c.before);
        state->openFlyout(FeedbackKind::feedback);
        EXPECT_EQ(*state->feedbackStep, c.after);
    }
}

TEST_F(QuickPanelFeedbackTest, ASuccessfulSendEmptiesTheTextAndShowsTheReference) {
    state->openFlyout(FeedbackKind::feedback);
    state->setFeedbackText("Thanks!");
    state->setFeedbackDiagnostics(false);
    state->sendFeedback(service);
    EXPECT_EQ(state->feedbackStep->step, FeedbackStep::Case::sending);
    waitForSends(1);
    // Copied now, because the session takes a new ID once the send succeeds.
    const platform::Uuid sentID = transport->sent(0).requestID;
    EXPECT_EQ(transport->sent(0).message, "Thanks!");
    EXPECT_EQ(transport->sent(0).diagnostics, std::nullopt);
    EXPECT_EQ(sentID, session.snapshot().requestID);

    answer(FeedbackReceipt{"MRL-42", sentID, false});
    EXPECT_EQ(*state->feedbackStep, FeedbackStep::sent("MRL-42"));
    EXPECT_EQ(*state->feedbackText(), "");
    EXPECT_FALSE(*state->feedbackDiagnostics());
    EXPECT_EQ(session.snapshot().draft.message, "");
    EXPECT_NE(session.snapshot().requestID, sentID);
}

TEST_F(QuickPanelFeedbackTest, AFailedSendKeepsTheDraftAndSaysWhy) {
    state->setFeedbackText("Lost words");
    const platform::Uuid request = session.snapshot().requestID;
    state->sendFeedback(service);
    waitForSends(1);
    answer(std::unexpected(FeedbackError::server(503)));
    EXPECT_EQ(state->feedbackStep->step, FeedbackStep::Case::failed);
    EXPECT_EQ(
        state->feedbackStep->text.resolved(),
        "Marlet did not accept the message. Your draft is kept until you quit Marlet — try again later.");
    EXPECT_EQ(session.snapshot().draft.message, "Lost words");
    EXPECT_EQ(session.snapshot().requestID, request) << "a repeat goes under the same request";

    state->sendFeedback(std::make_shared<FeedbackService>(nullptr));
    // This service has no transport, so the held one never sees the send and waitForSends would
    // not notice it. Leaving the sending step is the sign that it ended.
    ASSERT_TRUE(
        testing::runMainUntil([&] { return state->feedbackStep->step != FeedbackStep::Case::sending; }));
    EXPECT_EQ(state->feedbackStep->text.resolved(),
              "Sending messages is not set up in this build. Your draft is kept until you quit Marlet.");
}

TEST_F(QuickPanelFeedbackTest, ADraftEditedDuringTheSendStaysInTheSession) {
    state->setFeedbackText("First");
    state->sendFeedback(service);
    waitForSends(1);
    // The answer belongs to "First" while the draft now reads "Second". Emptying it as after a
    // plain success would lose the newer text, yet the card still shows the reference.
    state->setFeedbackText("Second");
    answer(FeedbackReceipt{"MRL-7", transport->sent(0).requestID, false});
    EXPECT_EQ(*state->feedbackStep, FeedbackStep::sent("MRL-7"));
    EXPECT_EQ(session.snapshot().draft.message, "Second");
    EXPECT_EQ(*state->feedbackText(), "Second");
}

TEST_F(QuickPanelFeedbackTest, ADraftWithAnAttachmentGoesToTheWindowOnly) {
    FeedbackDraft draft = session.snapshot().draft;
    draft.message = "See the log";
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the path is used below. Binary mode keeps the line ending unchanged.
    std::ofstream(home() / "screen.png", std::ios::binary) << "\x89PNG\r\n";
    draft.attachment = FeedbackAttachment::make(home() / "screen.png").value();
    session.update(draft);
    EXPECT_TRUE(state->feedbackNeedsWindow());
    state->sendFeedback(service);
    EXPECT_EQ(*state->feedbackStep, FeedbackStep{}) << "nothing started";
    EXPECT_EQ(*state->feedbackStep, FeedbackStep{});

    int handedOff = 0;
    state->openFlyout(FeedbackKind::feedback);
    state->pinFeedbackFlyout();
    // Set after openFlyout, which would reset it. Without a non-default step here, the last check
    // would pass even if the hand-off reset nothing.
    state->feedbackStep.set(FeedbackStep::failed("x"_words));
    state->handOffFeedback([&] { ++handedOff; });
    EXPECT_EQ(handedOff, 1);
    EXPECT_FALSE(state->feedbackPinned.get());
    EXPECT_EQ(*state->feedbackStep, FeedbackStep{});
}

TEST_F(QuickPanelFeedbackTest, UnpinningSavesAndClosesTheFlyout) {
    state->openFlyout(FeedbackKind::feedback);
    state->pinFeedbackFlyout();
    state->setFeedbackText("typed");
    state->unpinFeedbackAndClose();
    EXPECT_FALSE(state->feedbackPinned.get());
    EXPECT_EQ(*state->flyout(), std::nullopt);
    EXPECT_EQ(session.snapshot().draft.message, "typed");
}

TEST_F(QuickPanelFeedbackTest, AnAnswerAfterTheModelWentChangesNothing) {
    state->setFeedbackText("bye");
    state->sendFeedback(service);
    waitForSends(1);
    // The service and the transport stay in the fixture, so the answer is still delivered. A
    // success would normally empty the draft, but with the state gone "bye" stays.
    state.reset();
    answer(FeedbackReceipt{"MRL-9", transport->sent(0).requestID, false});
    EXPECT_EQ(session.snapshot().draft.message, "bye");
}

} // namespace
} // namespace marlet
