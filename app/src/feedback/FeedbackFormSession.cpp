#include "feedback/FeedbackFormSession.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct SharedFeedbackFormSession {
    std::shared_ptr<FeedbackFormSession> session = std::make_shared<FeedbackFormSession>();
};

// Least body: the service that builds and sends a submission is not built yet, so every send fails
// as it does without an endpoint.
class UnconfiguredFeedbackService final : public FeedbackService {
public:
    void submit(const FeedbackDraft&, const platform::Uuid&, Reply reply) override {
        reply(std::nullopt, FeedbackError::of(FeedbackError::Kind::notConfigured));
    }
};

} // namespace

std::shared_ptr<FeedbackFormSession> FeedbackFormSession::shared() {
    return platform::Platform::current().shared<SharedFeedbackFormSession>().session;
}

FeedbackFormSnapshot FeedbackFormSession::snapshot() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

FeedbackFormSnapshot FeedbackFormSession::update(const FeedbackDraft& draft) {
    std::lock_guard lock(mutex_);
    if (!snapshot_.acceptedReferenceID && draft != snapshot_.draft) {
        snapshot_.draft = draft;
        snapshot_.requestID = platform::Uuid::random();
        snapshot_.acceptedReferenceID.reset();
    }
    return snapshot_;
}

std::optional<FeedbackFormSnapshot> FeedbackFormSession::finish(const platform::Uuid& requestID) {
    std::lock_guard lock(mutex_);
    if (requestID != snapshot_.requestID) {
        return std::nullopt;
    }
    snapshot_.draft.message.clear();
    snapshot_.draft.contact.reset();
    snapshot_.draft.attachment.reset();
    snapshot_.acceptedReferenceID.reset();
    snapshot_.requestID = platform::Uuid::random();
    return snapshot_;
}

std::shared_ptr<FeedbackService> FeedbackService::current() {
    return std::make_shared<UnconfiguredFeedbackService>();
}

} // namespace marlet
