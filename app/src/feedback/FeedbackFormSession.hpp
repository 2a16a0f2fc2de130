#pragma once

#include "feedback/FeedbackDraft.hpp"
#include "feedback/FeedbackError.hpp"
#include "feedback/FeedbackReceipt.hpp"
#include "platform/foundation/Uuid.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace marlet {

struct FeedbackFormSnapshot {
    FeedbackDraft draft;
    platform::Uuid requestID;
    std::optional<std::string> acceptedReferenceID;
    bool operator==(const FeedbackFormSnapshot&) const = default;
};

// The one draft that every feedback form of the process edits; any thread.
// Least body: the draft is kept for the process only, never saved.
class FeedbackFormSession {
public:
    static std::shared_ptr<FeedbackFormSession> shared();

    FeedbackFormSnapshot snapshot() const;
    // A changed draft gets a new request id, unless a sent one is still being acknowledged.
    FeedbackFormSnapshot update(const FeedbackDraft& draft);
    // After the request was accepted: the message, contact and attachment go, a new request begins.
    // Nothing changes when the draft was edited since that request.
    std::optional<FeedbackFormSnapshot> finish(const platform::Uuid& requestID);

private:
    mutable std::mutex mutex_;
    FeedbackFormSnapshot snapshot_{{}, platform::Uuid::random(), std::nullopt};
};

// Where feedback is sent.
class FeedbackService {
public:
    using Reply = std::function<void(std::optional<FeedbackReceipt>, std::optional<FeedbackError>)>;
    virtual ~FeedbackService() = default;
    // Answers once, on the main thread, with a receipt or an error.
    virtual void submit(const FeedbackDraft& draft, const platform::Uuid& requestID, Reply reply) = 0;

    static std::shared_ptr<FeedbackService> current();
};

} // namespace marlet
