#include "feedback/FeedbackErrorMessage.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using ErrorKind = FeedbackError::Kind;
using Validation = FeedbackValidationError;
using Upload = FeedbackAttachmentUploadFailure;

using FeedbackErrorMessageTest = testing::AppTest;

TEST_F(FeedbackErrorMessageTest, EachFailureHasItsOwnSentence) {
    const std::vector<std::pair<FeedbackError, std::string>> cases = {
        {FeedbackError::validation(Validation::of(Validation::Kind::messageTooShort)),
         "Please add a little more detail."},
        {FeedbackError::validation(Validation::of(Validation::Kind::contactTooLong)),
         "The email address is too long. Shorten it or leave it out."},
        {FeedbackError::validation(Validation::attachmentTooLarge(25'000'000)),
         "The attachment is larger than 25 MB. Trim or compress it."},
        {FeedbackError::validation(Validation::of(Validation::Kind::attachmentChanged)),
         "The attachment changed after you chose it. Review it and choose it again."},
        {FeedbackError::rateLimited(std::nullopt), "Too many submissions. Try again a little later."},
        {FeedbackError::rateLimited(30), "Too many submissions. Try again in 30 sec."},
        {FeedbackError::http(302), "Marlet did not accept the message. Your draft is kept until you quit "
                                   "Marlet — try again later."},
        {FeedbackError::server(503), "Marlet did not accept the message. Your draft is kept until you "
                                     "quit Marlet — try again later."},
        {FeedbackError::of(ErrorKind::notConfigured),
         "Sending messages is not set up in this build. Your draft is kept until you quit Marlet."},
        {FeedbackError::of(ErrorKind::network),
         "Marlet cannot be reached. Your draft is kept until you quit Marlet — check your connection and try "
         "again later."},
        {FeedbackError::attachmentUploadFailed("FB-7", Upload::rejected(413)),
         "Your message was received as FB-7. The attachment was not accepted (code 413). Remove it or try "
         "later."},
        {FeedbackError::attachmentUploadFailed("FB-7", Upload::rateLimited(30)),
         "Your message was received as FB-7. The attachment was refused for now. Retry in 30 sec."},
        {FeedbackError::attachmentUploadFailed("FB-7", Upload::of(Upload::Kind::fileChanged)),
         "Your message was received as FB-7. The attachment changed after you chose it and was not sent. "
         "Remove it or prepare a new report."},
        {FeedbackError::attachmentUploadFailed("FB-7", Upload::of(Upload::Kind::invalidResponse)),
         "Your message was received as FB-7. The attachment did not arrive. Send it again."},
    };
    for (const auto& [error, sentence] : cases) {
        EXPECT_EQ(feedbackErrorMessage(error).resolved(), sentence);
    }
}

} // namespace
} // namespace marlet
