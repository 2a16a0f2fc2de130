#include "feedback/FeedbackFormSession.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct SharedFeedbackFormSession {
    std::shared_ptr<FeedbackFormSession> session = std::make_shared<FeedbackFormSession>();
};

// Least body: no feedback endpoint is built, so every send fails.
class UnconfiguredFeedbackService final : public FeedbackService {
public:
    void submit(const FeedbackDraft&, std::uint64_t, Reply reply) override {
        reply(std::nullopt, FeedbackError{"Feedback can't be sent from this build."});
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
        ++snapshot_.requestID;
        snapshot_.acceptedReferenceID.reset();
    }
    return snapshot_;
}

std::optional<FeedbackFormSnapshot> FeedbackFormSession::finish(std::uint64_t requestID) {
    std::lock_guard lock(mutex_);
    if (requestID != snapshot_.requestID) {
        return std::nullopt;
    }
    snapshot_.draft.message.clear();
    snapshot_.draft.contact.reset();
    snapshot_.draft.attachment.reset();
    snapshot_.acceptedReferenceID.reset();
    ++snapshot_.requestID;
    return snapshot_;
}

std::shared_ptr<FeedbackService> FeedbackService::current() {
    return std::make_shared<UnconfiguredFeedbackService>();
}

} // namespace marlet
