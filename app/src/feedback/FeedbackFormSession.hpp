#pragma once

#include "feedback/FeedbackDraft.hpp"
#include "platform/foundation/Uuid.hpp"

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

// The one draft that every feedback form of the process edits, kept in memory only; any thread.
// A draft keeps its request id while it is unchanged, so a repeated send is known to the server. Once
// the server accepted a message whose file did not arrive, the draft is frozen under that reference
// until the file goes or the report is finished without it; a reference is only held for a draft
// with a file.
class FeedbackFormSession {
public:
    static std::shared_ptr<FeedbackFormSession> shared();

    FeedbackFormSession() = default;
    FeedbackFormSession(FeedbackDraft draft, platform::Uuid requestID,
                        std::optional<std::string> acceptedReferenceID);

    FeedbackFormSnapshot snapshot() const;
    // A changed draft gets a new request id; while a reference is held the stored one comes back.
    FeedbackFormSnapshot update(const FeedbackDraft& draft);
    // Holds the reference of an accepted message whose file is missing; none for a stale request or a
    // draft without a file.
    std::optional<FeedbackFormSnapshot> markAccepted(const platform::Uuid& requestID,
                                                     const std::string& referenceID);
    // After the report is complete: the message, contact, file and reference go, a new request
    // begins. None, and nothing changed, when the draft was edited since that request.
    std::optional<FeedbackFormSnapshot> finish(const platform::Uuid& requestID);

private:
    mutable std::mutex mutex_;
    FeedbackFormSnapshot snapshot_{{}, platform::Uuid::random(), std::nullopt};
};

} // namespace marlet
