/*
 * Keeps the form's draft, request identifier and accepted reference together under one mutex, and
 * hands out copies. An edit gives the draft a new identifier, markAccepted freezes it while its
 * attachment is outstanding, and finish clears it for the next message.
 */
#include "feedback/FeedbackFormSession.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct SharedFeedbackFormSession {
    std::shared_ptr<FeedbackFormSession> session = std::make_shared<FeedbackFormSession>();
};

} // namespace

std::shared_ptr<FeedbackFormSession> FeedbackFormSession::shared() {
    return platform::Platform::current().shared<SharedFeedbackFormSession>().session;
}

FeedbackFormSession::FeedbackFormSession(FeedbackDraft draft, platform::Uuid requestID,
                                         std::optional<std::string> acceptedReferenceID)
    : snapshot_{std::move(draft), requestID, std::move(acceptedReferenceID)} {}

FeedbackFormSnapshot FeedbackFormSession::snapshot() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

FeedbackFormSnapshot FeedbackFormSession::update(const FeedbackDraft& draft) {
    std::lock_guard lock(mutex_);
    // An unchanged draft keeps its identifier, so sending it again is the same request. After
    // acceptance edits are ignored, and the caller gets the stored draft back.
    if (!snapshot_.acceptedReferenceID && draft != snapshot_.draft) {
        snapshot_.draft = draft;
        snapshot_.requestID = platform::Uuid::random();
    }
    return snapshot_;
}

std::optional<FeedbackFormSnapshot> FeedbackFormSession::markAccepted(const platform::Uuid& requestID,
                                                                      const std::string& referenceID) {
    std::lock_guard lock(mutex_);
    // An answer to an earlier identifier is dropped, as is one for a draft without an attachment.
    if (requestID != snapshot_.requestID || !snapshot_.draft.attachment) {
        return std::nullopt;
    }
    snapshot_.acceptedReferenceID = referenceID;
    return snapshot_;
}

std::optional<FeedbackFormSnapshot> FeedbackFormSession::finish(const platform::Uuid& requestID) {
    std::lock_guard lock(mutex_);
    if (requestID != snapshot_.requestID) {
        return std::nullopt;
    }
    // The category and the diagnostics choice stay for the next message.
    snapshot_.draft.message.clear();
    snapshot_.draft.contact.reset();
    snapshot_.draft.attachment.reset();
    snapshot_.acceptedReferenceID.reset();
    // A late answer to the finished request no longer matches.
    snapshot_.requestID = platform::Uuid::random();
    return snapshot_;
}

} // namespace marlet
