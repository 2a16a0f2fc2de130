#include "feedback/FeedbackErrorMessage.hpp"

#include "common/ByteCount.hpp"
#include "common/V4Text.hpp"

namespace marlet {
namespace {

constexpr int fileByteStyle = 0;

std::string validationMessage(const FeedbackValidationError& error) {
    using Kind = FeedbackValidationError::Kind;
    switch (error.kind) {
    case Kind::messageTooShort:
        return V4Text::localized("Please add a little more detail.");
    case Kind::messageTooLong:
        return V4Text::localized("The message is too long. Shorten it and try again.");
    case Kind::contactTooLong:
        return V4Text::localized("The email address is too long.");
    case Kind::encodedPayloadTooLarge:
        return V4Text::localized("The message exceeds the safe sending limit.");
    case Kind::attachmentTooLarge: {
        V4Text::Interpolation text;
        text.appendLiteral("The file is larger than ");
        text.appendInterpolation(formatByteCount(error.limitBytes, fileByteStyle));
        text.appendLiteral(". Trim or compress it.");
        return std::move(text).text().resolvedString();
    }
    case Kind::attachmentUnsupported:
        return V4Text::localized("Choose a PNG, JPEG, MOV, or MP4 file.");
    case Kind::attachmentEmpty:
        return V4Text::localized("The selected file is empty. Choose another file.");
    case Kind::attachmentUnavailable:
        return V4Text::localized("The file is no longer available. Choose it again.");
    case Kind::attachmentChanged:
        return V4Text::localized("The file changed after selection. Review and choose it again.");
    }
    return V4Text::localized("Could not send. Check your connection and try again.");
}

std::string withNumber(std::string_view before, std::int64_t number, std::string_view after) {
    V4Text::Interpolation text;
    text.appendLiteral(before);
    text.appendInterpolation(std::to_string(number));
    text.appendLiteral(after);
    return std::move(text).text().resolvedString();
}

std::string uploadMessage(const FeedbackAttachmentUploadFailure& failure) {
    using Kind = FeedbackAttachmentUploadFailure::Kind;
    switch (failure.kind) {
    case Kind::rateLimited:
        return failure.retryAfterSeconds
                   ? withNumber("The file was temporarily refused. Retry in ", *failure.retryAfterSeconds,
                                " sec.")
                   : V4Text::localized("The file was temporarily refused. Retry a little later.");
    case Kind::rejected:
        return withNumber("The server rejected the file (code ", failure.statusCode,
                          "). Remove it or try later.");
    case Kind::fileChanged:
        return V4Text::localized(
            "The file changed after selection and was not sent. Remove it or prepare a new report.");
    case Kind::network:
    case Kind::invalidResponse:
        return V4Text::localized("The file did not arrive. Retry the file upload.");
    }
    return V4Text::localized("The file did not arrive. Retry the file upload.");
}

} // namespace

std::string feedbackErrorMessage(const FeedbackError& error) {
    using Kind = FeedbackError::Kind;
    switch (error.kind) {
    case Kind::validation:
        return validationMessage(error.validationError);
    case Kind::rateLimited:
        return error.retryAfterSeconds
                   ? withNumber("Too many submissions. Try again in ", *error.retryAfterSeconds, " sec.")
                   : V4Text::localized("Too many submissions. Try again a little later.");
    case Kind::http:
    case Kind::server:
        return V4Text::localized("The server did not accept the message. Your draft is kept until you quit "
                                 "Marlet — try again later.");
    case Kind::notConfigured:
        return V4Text::localized(
            "Server delivery is not configured yet. Your draft is kept until you quit Marlet.");
    case Kind::network:
        return V4Text::localized(
            "Could not reach the server. Your draft is kept until you quit Marlet — try again later.");
    case Kind::attachmentUploadFailed: {
        V4Text::Interpolation prefix;
        prefix.appendLiteral("Your message was received as ");
        prefix.appendInterpolation(error.referenceID);
        prefix.appendLiteral(". ");
        return std::move(prefix).text().resolvedString() + uploadMessage(error.reason);
    }
    }
    return V4Text::localized("Could not send. Check your connection and try again.");
}

} // namespace marlet
