#pragma once

#include <cstdint>
#include <optional>

namespace marlet {

// Why an accepted submission's file did not arrive.
struct FeedbackAttachmentUploadFailure {
    enum class Kind {
        rateLimited,     // carries the wait the upload address asked for, when it gave one
        rejected,        // carries the status of any other answer
        network,         // no HTTP answer
        fileChanged,     // unreadable, or no longer the file attached; nothing was sent
        invalidResponse, // an answer that fails its checks, or no upload address at all
    };

    Kind kind = Kind::network;
    std::optional<std::int64_t> retryAfterSeconds; // of `rateLimited`
    std::int64_t statusCode = 0;                   // of `rejected`

    static FeedbackAttachmentUploadFailure of(Kind kind) { return {kind, std::nullopt, 0}; }
    static FeedbackAttachmentUploadFailure rateLimited(std::optional<std::int64_t> retryAfterSeconds) {
        return {Kind::rateLimited, retryAfterSeconds, 0};
    }
    static FeedbackAttachmentUploadFailure rejected(std::int64_t statusCode) {
        return {Kind::rejected, std::nullopt, statusCode};
    }

    bool operator==(const FeedbackAttachmentUploadFailure&) const = default;
};

} // namespace marlet
