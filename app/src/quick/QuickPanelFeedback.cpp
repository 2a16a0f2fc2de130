/*
 * Keeps the feedback card's text, diagnostics switch and step in line with the draft held by
 * feedbackSession, and sends that draft. Edits are written through to the session at once. Loading
 * goes the other way when the flyout opens. Pinning holds the flyout open, and a hand-off moves
 * the draft to the feedback window.
 */
#include "feedback/FeedbackErrorMessage.hpp"
#include "feedback/FeedbackFormSession.hpp"
#include "feedback/FeedbackService.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "quick/QuickPanelState.hpp"

#include <utility>

namespace marlet {

using FeedbackCardStep = QuickPanelState::FeedbackCardStep;

void QuickPanelState::setFeedbackText(std::string text) {
    const bool changed = text != feedbackText_.get();
    feedbackText_.set(std::move(text));
    if (changed) {
        saveFeedbackDraft();
    }
}

void QuickPanelState::setFeedbackDiagnostics(bool on) {
    const bool changed = on != feedbackDiagnostics_.get();
    feedbackDiagnostics_.set(on);
    if (changed) {
        saveFeedbackDraft();
    }
}

FeedbackFormSnapshot QuickPanelState::saveFeedbackDraft() {
    // Starts from the session's current draft, so fields the card does not edit, such as the
    // attachment, are kept.
    FeedbackDraft draft = feedbackSession->snapshot().draft;
    draft.message = feedbackText_.get();
    draft.includeDiagnostics = feedbackDiagnostics_.get();
    return feedbackSession->update(draft);
}

void QuickPanelState::loadFeedbackDraft() {
    // A copy is needed: setting the text below saves the draft with the card's old diagnostics
    // value, and the second step then puts the loaded value back.
    const FeedbackDraft draft = feedbackSession->snapshot().draft;
    if (draft.message != feedbackText_.get()) {
        setFeedbackText(draft.message);
    }
    if (draft.includeDiagnostics != feedbackDiagnostics_.get()) {
        setFeedbackDiagnostics(draft.includeDiagnostics);
    }
    // A send still in progress keeps its step when the card is reopened.
    if (feedbackStep.get().step != FeedbackCardStep::Case::sending) {
        feedbackStep.set({});
    }
}

bool QuickPanelState::feedbackNeedsWindow() const {
    const FeedbackFormSnapshot snapshot = feedbackSession->snapshot();
    return snapshot.draft.attachment.has_value() || snapshot.acceptedReferenceID.has_value();
}

void QuickPanelState::pinFeedbackFlyout() {
    if (flyout_.get() != FlyoutKind::feedback || feedbackPinned.get()) {
        return;
    }
    feedbackPinned.set(true);
    cancelFlyoutAim();
    // The delayed close does not check the pin when it runs, so a pending one has to be cancelled
    // here.
    cancelFlyoutClose();
}

void QuickPanelState::unpinFeedbackAndClose() {
    saveFeedbackDraft();
    feedbackPinned.set(false);
    closeFlyout();
}

void QuickPanelState::handOffFeedback(std::function<void()> then) {
    saveFeedbackDraft();
    feedbackPinned.set(false);
    feedbackStep.set({});
    // A given callback replaces the default route: the panel is then not closed here, nor the
    // window shown.
    if (then) {
        then();
        return;
    }
    if (closePanelForFeedback) {
        closePanelForFeedback();
    }
    FeedbackWindowController::shared().show();
}

void QuickPanelState::sendFeedback(const std::shared_ptr<FeedbackService>& service) {
    if (feedbackNeedsWindow()) {
        return;
    }
    const FeedbackFormSnapshot sent = saveFeedbackDraft();
    feedbackStep.set({FeedbackCardStep::Case::sending, {}});
    service->send(sent.draft, sent.requestID,
                  [this, alive = std::weak_ptr<bool>(alive_), session = feedbackSession,
                   requestID = sent.requestID](FeedbackService::Result result) {
                      // The reply may arrive after this state is gone, so the token is checked
                      // before any member is touched.
                      if (alive.expired()) {
                          return;
                      }
                      if (!result) {
                          feedbackStep.set(FeedbackCardStep::failed(feedbackErrorMessage(result.error())));
                          return;
                      }
                      // Finishing comes first, because the card's text is then reloaded from the
                      // session's resulting draft.
                      session->finish(requestID);
                      setFeedbackText(session->snapshot().draft.message);
                      feedbackStep.set(FeedbackCardStep::sent(result->referenceID));
                  });
}

} // namespace marlet
