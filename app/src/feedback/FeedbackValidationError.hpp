#pragma once

#include <cstdint>

namespace marlet {

// Why a draft, its attachment or its encoded body may not be sent. The draft that failed is left as
// it was, so the person can mend it and send again.
struct FeedbackValidationError {
    enum class Kind {
        attachmentTooLarge, // carries the limit of the file's kind
        messageTooShort,
        messageTooLong,
        contactTooLong,
        encodedPayloadTooLarge,
        attachmentUnsupported,
        attachmentEmpty,
        attachmentUnavailable, // cannot be inspected or read, not a regular file, a link
        attachmentChanged,     // no longer the file that was attached
    };

    Kind kind = Kind::attachmentUnavailable;
    std::int64_t limitBytes = 0; // of `attachmentTooLarge`

    static FeedbackValidationError of(Kind kind) { return {kind, 0}; }
    static FeedbackValidationError attachmentTooLarge(std::int64_t limitBytes) {
        return {Kind::attachmentTooLarge, limitBytes};
    }

    bool operator==(const FeedbackValidationError&) const = default;
};

} // namespace marlet
