#pragma once

#include "feedback/FeedbackCategory.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace marlet {

// What a person writes in a feedback form.
struct FeedbackDraft {
    FeedbackCategory category = FeedbackCategory::bug;
    std::string message;
    std::optional<std::string> contact;
    bool includeDiagnostics = true;
    std::optional<std::string> attachment; // the attached file's path

    bool operator==(const FeedbackDraft&) const = default;
};

struct FeedbackFormSnapshot {
    FeedbackDraft draft;
    std::uint64_t requestID = 0;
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
    std::optional<FeedbackFormSnapshot> finish(std::uint64_t requestID);

private:
    mutable std::mutex mutex_;
    FeedbackFormSnapshot snapshot_{{}, 1, std::nullopt};
};

struct FeedbackReceipt {
    std::string referenceID;
    std::uint64_t requestID = 0;
    bool duplicate = false;
};

struct FeedbackError {
    std::string text;
    const std::string& displayText() const { return text; }
};

// Where feedback is sent.
class FeedbackService {
public:
    using Reply = std::function<void(std::optional<FeedbackReceipt>, std::optional<FeedbackError>)>;
    virtual ~FeedbackService() = default;
    // Answers once, on the main thread, with a receipt or an error.
    virtual void submit(const FeedbackDraft& draft, std::uint64_t requestID, Reply reply) = 0;

    static std::shared_ptr<FeedbackService> current();
};

} // namespace marlet
