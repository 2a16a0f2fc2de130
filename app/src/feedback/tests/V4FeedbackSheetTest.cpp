/*
 * Drives the feedback sheet through its check, preview, send and frozen states, and reads the
 * outcome from fields(), the shared form session and a transport that holds each submission until
 * the test answers it. Sheets made within one test use the same session, so a second sheet shows
 * what the first one left there. A send is followed in two steps: waitForSends() runs the main
 * thread until the submission has arrived, then answer() delivers the result and drains the clock.
 * Closing, sending changes and report requests come back through callbacks into the fixture.
 */
#include "feedback/V4FeedbackSheet.hpp"

#include "tests/support/AppTest.hpp"
#include "tests/support/HeldFeedbackTransport.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using Step = V4FeedbackStepKind;
using Upload = FeedbackAttachmentUploadFailure;

class V4FeedbackSheetTest : public testing::AppTest {
protected:
    std::shared_ptr<testing::HeldFeedbackTransport> transport =
        std::make_shared<testing::HeldFeedbackTransport>();
    // Held by the fixture and not by a sheet, so draft, request ID and accepted reference outlast
    // the sheet that wrote them.
    std::shared_ptr<FeedbackFormSession> session = std::make_shared<FeedbackFormSession>();
    int closes = 0;
    // The values of the sending callback in order; one complete send leaves true, then false.
    std::vector<bool> sendingEdges;
    int reportRequests = 0;
    // The completion of the latest report request, kept uncalled so that the test decides when the
    // report arrives. A new request overwrites it.
    std::function<void(std::string)> pendingReport;
    // Read when makeSheet() runs, so a test sets it before making its sheet.
    bool attachments = false;

    // A null transport gives a sheet that cannot send, which the failed-send test uses for its
    // local error.
    std::shared_ptr<V4FeedbackSheet> makeSheet(std::shared_ptr<FeedbackTransport> through) {
        FeedbackService::Providers providers;
        providers.reportPreview = [this](FeedbackDiagnosticReport::Completion completion) {
            ++reportRequests;
            pendingReport = std::move(completion);
        };
        return std::make_shared<V4FeedbackSheet>(
            std::make_shared<FeedbackService>(std::move(through), std::move(providers)), [this] { ++closes; },
            [this](bool sending) { sendingEdges.push_back(sending); }, session, attachments);
    }
    std::shared_ptr<V4FeedbackSheet> makeSheet() { return makeSheet(transport); }
    // Counts all submissions since the test began, so a loop adds to the count it read beforehand.
    // A failed ASSERT leaves only this helper; the test body goes on.
    void waitForSends(std::size_t count) {
        ASSERT_TRUE(testing::runMainUntil([&] { return transport->count() >= count; }));
    }
    // Takes a receipt or an unexpected error. Draining the clock lets the sheet act on the result
    // before the test reads its fields.
    void answer(FeedbackService::Result result) {
        transport->answer(std::move(result));
        clock.runUntilIdle();
    }
    // The stream is a temporary, closed at the end of its statement, so the PNG signature is on
    // disk before make() opens the path. Binary mode keeps the line-ending bytes as written.
    FeedbackAttachment picture() {
        std::ofstream(home() / "shot.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
        return FeedbackAttachment::make(home() / "shot.png").value();
    }
};

TEST_F(V4FeedbackSheetTest, TheFormIsCheckedBeforeAnythingGoes) {
    struct Case {
        std::string message;
        std::string contact;
        std::string error; // empty: passes
        bool messageMarked;
        bool contactMarked;
    };
    // The length is measured after trimming: " ab\n" leaves two characters and fails, while "abc"
    // passes with three. A contact of spaces counts as none and passes, and a valid address may
    // have spaces around it.
    for (const Case& c : std::vector<Case>{
             {"", "", "Add a description so we know what needs attention.", true, false},
             {" \n\t", "", "Add a description so we know what needs attention.", true, false},
             {" ab\n", "", "Please add a little more detail.", true, false},
             {"abc", "", "", false, false},
             {"The orb flickers", "   ", "", false, false},
             {"The orb flickers", "not an address", "Enter a valid email address.", false, true},
             {"The orb flickers", " anna@example.test ", "", false, false}}) {
        auto sheet = makeSheet();
        sheet->setMessage(c.message);
        sheet->setContact(c.contact);
        // Taken after the setters, which write to the session themselves, so that the comparison
        // below sees only what showPreview() changed.
        const FeedbackFormSnapshot before = session->snapshot();
        sheet->showPreview();
        EXPECT_EQ(sheet->fields().errorText.resolved(), c.error) << c.message << "|" << c.contact;
        EXPECT_EQ(sheet->fields().messageValidationFailed, c.messageMarked);
        EXPECT_EQ(sheet->fields().contactValidationFailed, c.contactMarked);
        EXPECT_EQ(sheet->fields().step.kind, c.error.empty() ? Step::preview : Step::form);
        if (!c.error.empty()) {
            EXPECT_EQ(session->snapshot(), before) << "a failed check stores nothing";
        }
    }
}

TEST_F(V4FeedbackSheetTest, TheDraftIsSharedAsTypedWithTheContactTrimmedAndThePreviewTrimsTheMessage) {
    auto sheet = makeSheet();
    sheet->pickCategory(FeedbackCategory::idea);
    sheet->setMessage("\n\nDark mode for the orb  \n");
    sheet->setContact("  ");
    // The session keeps the blank lines, so a reopened sheet shows the text as typed; trimming
    // waits until previewDraft().
    EXPECT_EQ(session->snapshot().draft.message, "\n\nDark mode for the orb  \n");
    EXPECT_EQ(session->snapshot().draft.contact, std::nullopt) << "a contact of spaces is none";
    EXPECT_EQ(session->snapshot().draft.category, FeedbackCategory::idea);
    EXPECT_EQ(sheet->previewDraft().message, "Dark mode for the orb");
    sheet->setContact(" anna@example.test ");
    EXPECT_EQ(session->snapshot().draft.contact, "anna@example.test");
    EXPECT_EQ(sheet->fields().contact, " anna@example.test ") << "the field keeps what was typed";
    EXPECT_EQ(sheet->fields().requestID, session->snapshot().requestID);

    // The first sheet is still alive here, so the text can come from the shared session without
    // any closing step.
    auto reopened = makeSheet();
    EXPECT_EQ(reopened->fields().message, "\n\nDark mode for the orb  \n");
    EXPECT_EQ(reopened->fields().category, FeedbackCategory::idea);
}

TEST_F(V4FeedbackSheetTest, TheReportIsAskedOncePerVisitOfThePreviewAndOnlyWithTheDetails) {
    auto sheet = makeSheet();
    sheet->setMessage("The orb flickers");
    sheet->showPreview();
    sheet->requestReportPreview();
    // This second request comes while the first is still unanswered, so a pending report must
    // block a repeat as well as a finished one.
    sheet->requestReportPreview();
    EXPECT_EQ(reportRequests, 1);
    pendingReport("marlet diagnostic report v1\n");
    EXPECT_EQ(sheet->fields().diagnosticReport, "marlet diagnostic report v1\n");
    sheet->requestReportPreview();
    EXPECT_EQ(reportRequests, 1) << "a report that came is kept for the visit";

    sheet->backToForm();
    sheet->showPreview();
    EXPECT_EQ(sheet->fields().diagnosticReport, std::nullopt) << "each visit prepares a fresh report";
    sheet->requestReportPreview();
    EXPECT_EQ(reportRequests, 2);

    sheet->backToForm();
    sheet->toggleIncludeDiagnostics();
    EXPECT_FALSE(session->snapshot().draft.includeDiagnostics);
    sheet->showPreview();
    sheet->requestReportPreview();
    EXPECT_EQ(reportRequests, 2) << "without the details no report is asked for";
}

TEST_F(V4FeedbackSheetTest, ASuccessfulSendShowsTheReceiptAndStartsAnEmptyDraft) {
    auto sheet = makeSheet();
    sheet->pickCategory(FeedbackCategory::question);
    sheet->setMessage("How do I change the shortcut?");
    sheet->setContact("anna@example.test");
    sheet->send();
    // The second send and the done() both arrive before the transport has answered, and neither
    // may have an effect.
    sheet->send();
    sheet->done();
    EXPECT_EQ(closes, 0) << "no closing while sending";
    waitForSends(1);
    // Saved now, because success gives the form a new request ID and the old one could no longer
    // be read from the session.
    const platform::Uuid sentID = transport->sent(0).requestID;
    EXPECT_EQ(sentID, session->snapshot().requestID);
    answer(FeedbackReceipt{"FB-1", sentID, false});
    EXPECT_EQ(transport->count(), 1U) << "Send twice gives one submission";
    EXPECT_EQ(sendingEdges, (std::vector<bool>{true, false}));

    const auto& f = sheet->fields();
    EXPECT_EQ(f.step, (V4FeedbackStep{Step::sent, FeedbackReceipt{"FB-1", sentID, false}}));
    EXPECT_EQ(f.message, "");
    EXPECT_EQ(f.contact, "");
    // The category outlives the send, while message and contact are emptied.
    EXPECT_EQ(f.category, FeedbackCategory::question);
    EXPECT_FALSE(f.sentAttachment);
    // A new ID keeps the next message from passing as a repeat of the one just sent.
    EXPECT_NE(f.requestID, sentID);
    EXPECT_EQ(f.requestID, session->snapshot().requestID);
    sheet->done();
    EXPECT_EQ(closes, 1);
}

TEST_F(V4FeedbackSheetTest, AFailedSendKeepsEveryFieldAndTheRequestForTheRepeat) {
    auto sheet = makeSheet();
    sheet->setMessage("The orb flickers");
    sheet->setContact("anna@example.test");
    sheet->send();
    waitForSends(1);
    const platform::Uuid sentID = transport->sent(0).requestID;
    answer(std::unexpected(FeedbackError::server(503)));
    EXPECT_EQ(
        sheet->fields().errorText.resolved(),
        "Marlet did not accept the message. Your draft is kept until you quit Marlet — try again later.");
    EXPECT_EQ(sheet->fields().message, "The orb flickers");
    EXPECT_EQ(sheet->fields().contact, "anna@example.test");
    EXPECT_EQ(sheet->fields().step.kind, Step::form);
    EXPECT_FALSE(sheet->fields().sending);

    sheet->send();
    waitForSends(2);
    EXPECT_EQ(transport->sent(1).requestID, sentID) << "the repeat is known to the server";

    // This sheet gets its message from the session, where the failed send left it, so send()
    // passes the check without setMessage().
    auto local = makeSheet(nullptr);
    local->send();
    clock.runUntilIdle();
    ASSERT_TRUE(testing::runMainUntil([&] { return !local->fields().sending; }));
    EXPECT_EQ(local->fields().errorText.resolved(),
              "Sending messages is not set up in this build. Your draft is kept until you quit Marlet.");
}

TEST_F(V4FeedbackSheetTest, AnAcceptedMessageWithoutItsFileIsFrozenUntilResentOrFinished) {
    attachments = true;
    FeedbackDraft draft;
    draft.message = "See the picture";
    draft.attachment = picture();
    // The draft goes straight into the session before a sheet exists, so each sheet opens with the
    // picture already attached.
    session->update(draft);
    // The first round fails with a rejected upload and resends the file; the second fails because
    // the file changed and finishes without it.
    for (bool fileChanged : {false, true}) {
        auto sheet = makeSheet();
        // The transport is shared by both rounds, so indexes start from the present count: the
        // first round uses 0 and 1, the second starts at 2.
        const std::size_t before = transport->count();
        sheet->send();
        waitForSends(before + 1);
        const platform::Uuid sentID = transport->sent(before).requestID;
        answer(std::unexpected(FeedbackError::attachmentUploadFailed(
            "FB-9", fileChanged ? Upload::of(Upload::Kind::fileChanged) : Upload::rejected(413))));
        EXPECT_EQ(sheet->fields().acceptedReferenceID, "FB-9");
        EXPECT_EQ(sheet->fields().retryingAttachment, !fileChanged) << "the button reads Resend file";
        // rfind() limited to position 0 gives 0 only when the text starts with this sentence; the
        // wording after it depends on the failure.
        EXPECT_EQ(sheet->fields().errorText.resolved().rfind("Your message was received as FB-9. ", 0), 0U);

        sheet->setMessage("Changed while frozen");
        EXPECT_EQ(sheet->fields().message, "See the picture") << "the fields are locked";
        EXPECT_EQ(session->snapshot().requestID, sentID);
        EXPECT_TRUE(makeSheet()->fields().retryingAttachment) << "a reopened sheet holds the reference";

        if (!fileChanged) {
            sheet->send();
            waitForSends(before + 2);
            // The resend carries the request ID of the accepted message, which ties the file to
            // it.
            EXPECT_EQ(transport->sent(before + 1).requestID, sentID);
            answer(FeedbackReceipt{"FB-9", sentID, true});
            EXPECT_TRUE(sheet->fields().sentAttachment);
            EXPECT_EQ(sheet->fields().step.kind, Step::sent);
            session->update(draft); // the next round starts with the file again
        } else {
            sheet->finishWithoutFile();
            // No answer from the transport is involved here: the receipt must come from the held
            // reference and request ID.
            EXPECT_EQ(sheet->fields().step,
                      (V4FeedbackStep{Step::sent, FeedbackReceipt{"FB-9", sentID, true}}));
            EXPECT_FALSE(sheet->fields().sentAttachment);
            EXPECT_EQ(session->snapshot().acceptedReferenceID, std::nullopt);
            EXPECT_EQ(session->snapshot().draft.attachment, std::nullopt);
        }
    }
}

} // namespace
} // namespace marlet
