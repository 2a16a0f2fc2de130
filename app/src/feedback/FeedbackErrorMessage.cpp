/*
 * Turns a failed send into the sentence a form shows. messageOf chooses by the kind of failure and
 * leaves draft checks to validationMessage and attachment uploads to uploadMessage. The public
 * function wraps this in an InterfaceText, which is given the means to write the sentence and not
 * a finished string.
 */
#include "feedback/FeedbackErrorMessage.hpp"

#include "common/ByteCount.hpp"
#include "common/V4Text.hpp"

namespace marlet {
namespace {

constexpr int fileByteStyle = 0;

// Reads limitBytes only for attachmentTooLarge. A kind that no case names falls through to the
// general sentence after the switch.
std::string validationMessage(const FeedbackValidationError& error) {
    using Kind = FeedbackValidationError::Kind;
    switch (error.kind) {
    case Kind::messageTooShort:
        return V4Text::localized("Please add a little more detail.");
    case Kind::messageTooLong:
        return V4Text::localized("The message is too long. Shorten it and try again.");
    case Kind::contactTooLong:
        return V4Text::localized("The email address is too long. Shorten it or leave it out.");
    case Kind::encodedPayloadTooLarge:
        return V4Text::localized("The message is too large to send. Shorten it or remove the attachment.");
    case Kind::attachmentTooLarge: {
        // The size comes from the error and not from a constant here, so the sentence names the
        // limit that the failed check reported.
        return V4Text("The attachment is larger than %@. Trim or compress it.")
            .filled({formatByteCount(error.limitBytes, fileByteStyle)})
            .resolved();
    }
    case Kind::attachmentUnsupported:
        return V4Text::localized("This kind of attachment is not accepted. Choose a PNG, JPEG, MOV or MP4.");
    case Kind::attachmentEmpty:
        return V4Text::localized("The attachment is empty. Choose another one.");
    case Kind::attachmentUnavailable:
        return V4Text::localized("The attachment is no longer available. Choose it again.");
    case Kind::attachmentChanged:
        return V4Text::localized("The attachment changed after you chose it. Review it and choose it again.");
    }
    return V4Text::localized("Could not send. Check your connection and try again.");
}

// The format's one place is the number.
std::string withNumber(const V4Text& format, std::int64_t number) {
    // With 30, "Try again in %@ sec." reads "Try again in 30 sec." in English. A format passed
    // here must have its placeholder meant for a number.
    return format.filled({std::to_string(number)}).resolved();
}

// Gives only the part about the attachment; messageOf puts the news that the text itself arrived
// in front of it.
std::string uploadMessage(const FeedbackAttachmentUploadFailure& failure) {
    using Kind = FeedbackAttachmentUploadFailure::Kind;
    switch (failure.kind) {
    case Kind::rateLimited:
        // Presence is what counts, not the value: a wait of 0 is still written as a number, and
        // only an absent one gets the sentence without a time.
        return failure.retryAfterSeconds
                   ? withNumber(V4Text("The attachment was refused for now. Retry in %@ sec."),
                                *failure.retryAfterSeconds)
                   : V4Text::localized("The attachment was refused for now. Retry a little later.");
    case Kind::rejected:
        return withNumber(V4Text("The attachment was not accepted (code %@). Remove it or try later."),
                          failure.statusCode);
    case Kind::fileChanged:
        return V4Text::localized(
            "The attachment changed after you chose it and was not sent. Remove it or prepare a new report.");
    // A missing answer and an unusable one read the same to the person, since the advice is to
    // send the attachment again in both cases.
    case Kind::network:
    case Kind::invalidResponse:
        return V4Text::localized("The attachment did not arrive. Send it again.");
    }
    return V4Text::localized("The attachment did not arrive. Send it again.");
}

std::string messageOf(const FeedbackError& error) {
    using Kind = FeedbackError::Kind;
    switch (error.kind) {
    case Kind::validation:
        return validationMessage(error.validationError);
    case Kind::rateLimited:
        return error.retryAfterSeconds ? withNumber(V4Text("Too many submissions. Try again in %@ sec."),
                                                    *error.retryAfterSeconds)
                                       : V4Text::localized("Too many submissions. Try again a little later.");
    // Both kinds carry a status code, but the sentence leaves it out; only a rejected attachment
    // shows its code.
    case Kind::http:
    case Kind::server:
        return V4Text::localized("Marlet did not accept the message. Your draft is kept until you quit "
                                 "Marlet — try again later.");
    case Kind::notConfigured:
        return V4Text::localized(
            "Sending messages is not set up in this build. Your draft is kept until you quit Marlet.");
    case Kind::network:
        return V4Text::localized("Marlet cannot be reached. Your draft is kept until you quit Marlet — check "
                                 "your connection and try again later.");
    case Kind::attachmentUploadFailed: {
        // The first sentence ends in a blank that separates it from the second, so keep it in
        // translations. Reference R1 with a rejection of 415 gives "Your message was received as
        // R1. The attachment was not accepted (code 415). Remove it or try later."
        return V4Text("Your message was received as %@. ").filled({error.referenceID}).resolved() +
               uploadMessage(error.reason);
    }
    }
    return V4Text::localized("Could not send. Check your connection and try again.");
}

} // namespace

InterfaceText feedbackErrorMessage(const FeedbackError& error) {
    // The closure holds its own copy of the error, so the sentence can be written after the
    // caller's object is gone.
    return InterfaceText::written([error] { return messageOf(error); });
}

} // namespace marlet
