#include "feedback/FeedbackFormSession.hpp"

#include "tests/support/AppTest.hpp"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <vector>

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

TEST_F(FeedbackFormSessionTest, AFreshDraftIsAProblemReportWithTheDetailsOn) {
    const FeedbackFormSnapshot fresh = FeedbackFormSession::shared()->snapshot();
    EXPECT_EQ(fresh.draft, FeedbackDraft{});
    EXPECT_EQ(fresh.draft.category, FeedbackCategory::bug);
    EXPECT_TRUE(fresh.draft.includeDiagnostics);
    EXPECT_EQ(fresh.acceptedReferenceID, std::nullopt);
    EXPECT_EQ(FeedbackFormSession::shared(), FeedbackFormSession::shared());
}

TEST_F(FeedbackFormSessionTest, EveryChangedFieldIsANewRequest) {
    FeedbackFormSession session;
    FeedbackDraft draft;
    draft.message = "The orb flickers";
    const auto first = session.update(draft).requestID;
    for (const auto& change : std::vector<std::function<void(FeedbackDraft&)>>{
             [](FeedbackDraft& d) { d.message += " "; }, // compared as typed
             [](FeedbackDraft& d) { d.includeDiagnostics = !d.includeDiagnostics; },
             [](FeedbackDraft& d) { d.category = FeedbackCategory::idea; },
             [](FeedbackDraft& d) { d.contact = "a@example.test"; }}) {
        FeedbackDraft changed = draft;
        change(changed);
        EXPECT_NE(session.update(changed).requestID, first);
        const auto back = session.update(draft).requestID;
        EXPECT_NE(back, first) << "going back is a change too";
        EXPECT_EQ(session.update(draft).requestID, back);
    }
}

TEST_F(FeedbackFormSessionTest, AHeldReferenceFreezesTheDraftUntilTheReportIsFinished) {
    FeedbackFormSession session;
    FeedbackDraft plain;
    plain.message = "No file";
    const auto withoutFile = session.update(plain);
    EXPECT_EQ(session.markAccepted(withoutFile.requestID, "FB-1"), std::nullopt)
        << "only a draft with a file";
    EXPECT_EQ(session.snapshot().acceptedReferenceID, std::nullopt);

    std::ofstream(home() / "shot.png", std::ios::binary) << "PNG";
    FeedbackDraft withFile = plain;
    withFile.attachment = FeedbackAttachment::make(home() / "shot.png").value();
    const auto sent = session.update(withFile);
    EXPECT_EQ(session.markAccepted(platform::Uuid::random(), "FB-2"), std::nullopt) << "a stale request";
    const auto held = session.markAccepted(sent.requestID, "FB-2");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->acceptedReferenceID, "FB-2");

    FeedbackDraft edited = withFile;
    edited.message = "Edited while the file was missing";
    EXPECT_EQ(session.update(edited), *held) << "the accepted message is never sent under a second id";

    const auto finished = session.finish(sent.requestID);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->acceptedReferenceID, std::nullopt);
    EXPECT_EQ(finished->draft.attachment, std::nullopt);
    EXPECT_NE(session.update(edited).requestID, finished->requestID) << "editing works again";
}

} // namespace
} // namespace marlet
