#pragma once

#include "feedback/FeedbackAttachmentUploadFailure.hpp"
#include "feedback/FeedbackValidationError.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// How a send of feedback failed: exactly one case, nothing retried on its own.
struct FeedbackError {
    enum class Kind {
        validation,             // nothing was sent: the draft or its body failed a check
        http,                   // any status but 200, 201, 429 and 5xx, redirects included
        rateLimited,            // 429, with the wait it asked for when it gave one
        server,                 // 5xx, an answer over its size limit, or a 200/201 that fails its checks
        attachmentUploadFailed, // the text is stored under `referenceID`, its file is not
        notConfigured,          // no endpoint
        network,                // no HTTP answer
    };

    Kind kind = Kind::network;
    FeedbackValidationError validationError{};     // of `validation`
    std::int64_t statusCode = 0;                   // of `http` and `server`
    std::optional<std::int64_t> retryAfterSeconds; // of `rateLimited`
    std::string referenceID;                       // of `attachmentUploadFailed`
    FeedbackAttachmentUploadFailure reason{};      // of `attachmentUploadFailed`

    static FeedbackError of(Kind kind) {
        FeedbackError error;
        error.kind = kind;
        return error;
    }
    static FeedbackError validation(FeedbackValidationError error) {
        auto made = of(Kind::validation);
        made.validationError = error;
        return made;
    }
    static FeedbackError http(std::int64_t statusCode) { return withStatus(Kind::http, statusCode); }
    static FeedbackError server(std::int64_t statusCode) { return withStatus(Kind::server, statusCode); }
    static FeedbackError rateLimited(std::optional<std::int64_t> retryAfterSeconds) {
        auto made = of(Kind::rateLimited);
        made.retryAfterSeconds = retryAfterSeconds;
        return made;
    }
    static FeedbackError attachmentUploadFailed(std::string referenceID,
                                                FeedbackAttachmentUploadFailure reason) {
        auto made = of(Kind::attachmentUploadFailed);
        made.referenceID = std::move(referenceID);
        made.reason = reason;
        return made;
    }

    bool operator==(const FeedbackError&) const = default;

private:
    static FeedbackError withStatus(Kind kind, std::int64_t statusCode) {
        auto made = of(kind);
        made.statusCode = statusCode;
        return made;
    }
};

} // namespace marlet
