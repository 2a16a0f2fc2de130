/*
 * Sends feedback drafts through the service with transports that hold, throw or are missing, and
 * checks what is sent and which answer comes back. A draft is validated first, then the details
 * and perhaps the report are gathered, then the transport gets the submission and its completion
 * becomes the caller's answer. Since answers arrive on the main thread, the tests must keep that
 * thread running with `runMainUntil` while they wait; blocking it would stop the answer from
 * coming.
 */
#include "feedback/FeedbackService.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/HeldFeedbackTransport.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace marlet {
namespace {

using ErrorKind = FeedbackError::Kind;

FeedbackDraft draftOf(std::string message, bool includeDiagnostics = true) {
    FeedbackDraft draft;
    draft.message = std::move(message);
    draft.includeDiagnostics = includeDiagnostics;
    return draft;
}

// Fails inside `submit` itself and never calls the completion, so the caller gets an answer only
// if the service catches the exception and makes one.
class ThrowingTransport final : public FeedbackTransport {
public:
    void submit(FeedbackSubmission, Completion) override { throw std::runtime_error("socket gone"); }
};

class FeedbackServiceTest : public testing::AppTest {
protected:
    // Atomic, so the counts hold whichever thread the service calls the providers on.
    std::atomic<int> diagnosticsCalls = 0;
    std::atomic<int> reportCalls = 0;

    // The providers capture the fixture, so a service built with them must not outlive the test.
    // The counters show whether something was read at all, which the submission alone can't tell.
    FeedbackService::Providers counted(bool reportSent) {
        FeedbackService::Providers providers;
        providers.diagnostics = [this] {
            ++diagnosticsCalls;
            return FeedbackDiagnostics{"1.0.0", std::nullopt, "14.5.0",
                                       FeedbackDiagnostics::Architecture::arm64, 8};
        };
        providers.report = [this] {
            ++reportCalls;
            return std::optional<std::string>("marlet diagnostic report v1\n");
        };
        providers.reportSent = reportSent;
        return providers;
    }

    // Sends and waits for the answer, which must come on the main thread.
    FeedbackService::Result sendAndWait(const FeedbackService& service, FeedbackDraft draft,
                                        platform::Uuid requestID = platform::Uuid::random()) {
        // The callback writes to these locals by reference, so the function has to wait for the
        // answer before it returns.
        std::optional<FeedbackService::Result> result;
        bool onMain = false;
        service.send(std::move(draft), requestID, [&](FeedbackService::Result answer) {
            onMain = platform::Thread::isMainThread();
            result = std::move(answer);
        });
        EXPECT_TRUE(testing::runMainUntil([&] { return result.has_value(); }));
        EXPECT_TRUE(onMain);
        // If no answer came, the check above has already failed the test; the network error merely
        // gives the caller something to read without a crash.
        return result.value_or(std::unexpected(FeedbackError::of(ErrorKind::network)));
    }
};

TEST_F(FeedbackServiceTest, TheDraftIsCheckedBeforeTheMissingEndpointIsReported) {
    // A null transport stands for a service without an endpoint. " ab\n" has two characters
    // besides the blanks and fails validation, so the missing endpoint is not mentioned; the
    // longer message passes and reaches that second check.
    const FeedbackService service(nullptr);
    EXPECT_EQ(sendAndWait(service, draftOf(" ab\n")).error(),
              FeedbackError::validation(
                  FeedbackValidationError::of(FeedbackValidationError::Kind::messageTooShort)));
    EXPECT_EQ(sendAndWait(service, draftOf("The orb flickers")).error(),
              FeedbackError::of(ErrorKind::notConfigured));
}

TEST_F(FeedbackServiceTest, TheDetailsAndTheReportGoOnlyWhenAllowed) {
    struct Case {
        bool includeDiagnostics;
        bool reportSent;
        bool hasDiagnostics;
        int reportCalls;
    };
    // All four combinations of the two switches. The report needs both: with details allowed but
    // `reportSent` false, or the other way round, its provider must not even be called.
    for (const Case c : {Case{false, false, false, 0}, Case{true, false, true, 0},
                         Case{false, true, false, 0}, Case{true, true, true, 1}}) {
        // The fixture is shared by the four rounds, so the counters start again from zero in each.
        diagnosticsCalls = 0;
        reportCalls = 0;
        auto transport = std::make_shared<testing::HeldFeedbackTransport>();
        const FeedbackService service(transport, counted(c.reportSent));
        const auto requestID = platform::Uuid::random();
        std::optional<FeedbackService::Result> result;
        service.send(draftOf("The orb flickers", c.includeDiagnostics), requestID,
                     [&](FeedbackService::Result answer) { result = std::move(answer); });
        // The transport holds the submission until it is told to answer, which leaves time to
        // inspect it. `sent(0)` may be read only once the count is 1, hence the ASSERT, which
        // stops the test here.
        ASSERT_TRUE(testing::runMainUntil([&] { return transport->count() == 1; }));
        const FeedbackSubmission sent = transport->sent(0);
        EXPECT_EQ(diagnosticsCalls, 1) << "the details are always read";
        EXPECT_EQ(sent.diagnostics.has_value(), c.hasDiagnostics);
        EXPECT_EQ(reportCalls, c.reportCalls);
        EXPECT_EQ(sent.diagnosticReport.has_value(), c.reportCalls == 1);
        EXPECT_EQ(sent.requestID, requestID);
        EXPECT_EQ(sent.message, "The orb flickers");

        transport->answer(FeedbackReceipt{"FB-1", requestID, false});
        ASSERT_TRUE(testing::runMainUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, FeedbackReceipt({"FB-1", requestID, false}));
    }
}

TEST_F(FeedbackServiceTest, TheTransportsErrorsArePassedOnAndAnyOtherFailureIsANetworkOne) {
    auto transport = std::make_shared<testing::HeldFeedbackTransport>();
    const FeedbackService held(transport);
    // An error with details of its own, a reference and a delay of 30, shows that the service
    // hands it on whole and does not reduce it to a general kind.
    const auto failed =
        FeedbackError::attachmentUploadFailed("FB-7", FeedbackAttachmentUploadFailure::rateLimited(30));
    std::optional<FeedbackService::Result> result;
    held.send(draftOf("See the file"), platform::Uuid::random(),
              [&](FeedbackService::Result answer) { result = std::move(answer); });
    ASSERT_TRUE(testing::runMainUntil([&] { return transport->count() == 1; }));
    transport->answer(std::unexpected(failed));
    ASSERT_TRUE(testing::runMainUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error(), failed);

    const FeedbackService throwing(std::make_shared<ThrowingTransport>());
    EXPECT_EQ(sendAndWait(throwing, draftOf("The orb flickers")).error(),
              FeedbackError::of(ErrorKind::network));
}

TEST_F(FeedbackServiceTest, TheLiveServiceFollowsTheEndpointAndTheFactoryCanBeReplaced) {
    // Relies on the endpoint variable being unset when the test starts.
    EXPECT_FALSE(FeedbackService::live()->isConfigured());
    EXPECT_FALSE(makeFeedbackService()->isConfigured()) << "the factory starts as the live service";
    platform::Environment::current().set("MARLET_FEEDBACK_ENDPOINT", "https://feedback.test/v1/feedback");
    EXPECT_TRUE(FeedbackService::live()->isConfigured()) << "resolved anew at each call";

    auto replaced = std::make_shared<FeedbackService>(nullptr);
    // The factory is assigned through the reference it returns. It hands out one shared object, so
    // the comparison below is of identity: a newly built service would not be equal.
    FeedbackService::factory() = [replaced] { return replaced; };
    EXPECT_EQ(makeFeedbackService(), replaced);
}

} // namespace
} // namespace marlet
