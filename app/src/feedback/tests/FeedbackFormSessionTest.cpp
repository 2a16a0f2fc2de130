#include "feedback/FeedbackFormSession.hpp"

#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using FeedbackFormSessionTest = testing::AppTest;

TEST_F(FeedbackFormSessionTest, AFinishedRequestStartsAnEmptyDraftUnlessItWasEditedSince) {
    FeedbackFormSession session;
    const auto first = session.snapshot().requestID;
    EXPECT_NE(FeedbackFormSession().snapshot().requestID, first) << "each session starts its own request";
    std::ofstream(home() / "shot.png", std::ios::binary) << "PNG";
    FeedbackDraft draft;
    draft.category = FeedbackCategory::idea;
    draft.message = "Dark mode";
    draft.contact = "me@example.org";
    draft.includeDiagnostics = false;
    draft.attachment = FeedbackAttachment::make(home() / "shot.png").value();
    const auto sent = session.update(draft);
    EXPECT_EQ(sent.draft, draft);
    EXPECT_NE(sent.requestID, first) << "a changed draft is a new request";
    EXPECT_EQ(session.update(draft).requestID, sent.requestID) << "an unchanged draft keeps its request";

    EXPECT_EQ(session.finish(platform::Uuid::random()), std::nullopt);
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
