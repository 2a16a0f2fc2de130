#include "feedback/FeedbackFormSession.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

TEST(FeedbackFormSessionTest, AFinishedRequestStartsAnEmptyDraftUnlessItWasEditedSince) {
    FeedbackFormSession session;
    FeedbackDraft draft;
    draft.category = FeedbackCategory::idea;
    draft.message = "Dark mode";
    draft.contact = "me@example.org";
    draft.includeDiagnostics = false;
    draft.attachment = "shot.png";
    const auto sent = session.update(draft);
    EXPECT_EQ(sent.draft, draft);
    EXPECT_EQ(session.update(draft).requestID, sent.requestID) << "an unchanged draft keeps its request";

    EXPECT_EQ(session.finish(sent.requestID + 1), std::nullopt);
    EXPECT_EQ(session.snapshot(), sent);

    const auto after = session.finish(sent.requestID);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->draft.message, "");
    EXPECT_EQ(after->draft.contact, std::nullopt);
    EXPECT_EQ(after->draft.attachment, std::nullopt);
    EXPECT_EQ(after->acceptedReferenceID, std::nullopt);
    EXPECT_EQ(after->draft.category, FeedbackCategory::idea);
    EXPECT_FALSE(after->draft.includeDiagnostics);
    EXPECT_NE(after->requestID, sent.requestID);
    EXPECT_EQ(session.snapshot(), *after);
}

} // namespace
} // namespace marlet
