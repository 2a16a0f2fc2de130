#include "clipboard/ClipboardManager.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "quick/QuickPanelState.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using FeedbackKind = QuickPanelState::FlyoutKind;
using FeedbackStep = QuickPanelState::FeedbackCardStep;

// Answers when the test says so, with what the test says.
class HeldFeedbackService final : public FeedbackService {
public:
    void submit(const FeedbackDraft& draft, const platform::Uuid& requestID, Reply reply) override {
        sent.push_back({draft, requestID});
        pending = std::move(reply);
    }
    void answer(std::optional<FeedbackReceipt> receipt, std::optional<FeedbackError> error = {}) {
        auto reply = std::exchange(pending, nullptr);
        ASSERT_TRUE(reply);
        reply(std::move(receipt), std::move(error));
    }

    std::vector<std::pair<FeedbackDraft, platform::Uuid>> sent;
    Reply pending;
};

class QuickPanelFeedbackTest : public testing::AppTest {
protected:
    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    std::shared_ptr<HeldFeedbackService> service = std::make_shared<HeldFeedbackService>();
    FeedbackFormSession& session = *state->feedbackSession;
};

TEST_F(QuickPanelFeedbackTest, TheCardAndTheWindowEditOneDraft) {
    EXPECT_EQ(state->feedbackSession, FeedbackFormSession::shared());
    state->openFlyout(FeedbackKind::feedback);
    state->setFeedbackText("The panel flickers");
    state->setFeedbackDiagnostics(false);
    EXPECT_EQ(session.snapshot().draft.message, "The panel flickers");
    EXPECT_FALSE(session.snapshot().draft.includeDiagnostics);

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
                           {FeedbackStep::failed("offline"), {}},
                           {{FeedbackStep::Case::confirm, {}}, {}},
                           {{FeedbackStep::Case::sending, {}}, {FeedbackStep::Case::sending, {}}}}) {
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
    ASSERT_EQ(service->sent.size(), 1U);
    EXPECT_EQ(service->sent[0].first.message, "Thanks!");
    EXPECT_EQ(service->sent[0].second, session.snapshot().requestID);

    service->answer(FeedbackReceipt{"MRL-42", service->sent[0].second, false});
    EXPECT_EQ(*state->feedbackStep, FeedbackStep::sent("MRL-42"));
    EXPECT_EQ(*state->feedbackText(), "");
    EXPECT_FALSE(*state->feedbackDiagnostics());
    EXPECT_EQ(session.snapshot().draft.message, "");
    EXPECT_NE(session.snapshot().requestID, service->sent[0].second);
}

TEST_F(QuickPanelFeedbackTest, ASendThatCannotGoKeepsTheDraftAndSaysWhy) {
    state->setFeedbackText("Lost words");
    std::optional<FeedbackError> failure;
    FeedbackService::current()->submit(session.snapshot().draft, session.snapshot().requestID,
                                       [&](auto, std::optional<FeedbackError> error) { failure = error; });
    EXPECT_EQ(failure, FeedbackError::of(FeedbackError::Kind::notConfigured));

    state->sendFeedback(FeedbackService::current());
    EXPECT_EQ(*state->feedbackStep, FeedbackStep::failed("Feedback can't be sent from this build."));
    EXPECT_EQ(session.snapshot().draft.message, "Lost words");
}

TEST_F(QuickPanelFeedbackTest, ADraftEditedDuringTheSendStaysInTheSession) {
    state->setFeedbackText("First");
    state->sendFeedback(service);
    state->setFeedbackText("Second");
    service->answer(FeedbackReceipt{"MRL-7", service->sent[0].second, false});
    EXPECT_EQ(*state->feedbackStep, FeedbackStep::sent("MRL-7"));
    EXPECT_EQ(session.snapshot().draft.message, "Second");
    EXPECT_EQ(*state->feedbackText(), "Second");
}

TEST_F(QuickPanelFeedbackTest, ADraftWithAnAttachmentGoesToTheWindowOnly) {
    FeedbackDraft draft = session.snapshot().draft;
    draft.message = "See the log";
    std::ofstream(home() / "screen.png", std::ios::binary) << "\x89PNG\r\n";
    draft.attachment = FeedbackAttachment::make(home() / "screen.png").value();
    session.update(draft);
    EXPECT_TRUE(state->feedbackNeedsWindow());
    state->sendFeedback(service);
    EXPECT_TRUE(service->sent.empty());
    EXPECT_EQ(*state->feedbackStep, FeedbackStep{});

    int handedOff = 0;
    state->openFlyout(FeedbackKind::feedback);
    state->pinFeedbackFlyout();
    state->feedbackStep.set(FeedbackStep::failed("x"));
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
    state.reset();
    service->answer(FeedbackReceipt{"MRL-9", service->sent[0].second, false});
    EXPECT_EQ(session.snapshot().draft.message, "bye");
}

} // namespace
} // namespace marlet
