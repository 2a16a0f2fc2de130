/*
 * Turns a draft into a checked submission on a background queue and hands it to the transport,
 * answering on the main queue. `send` copies the service into the queued work, and `sendNow`
 * gathers the providers' data, has `FeedbackSubmission` check it and only then looks at the
 * transport. `live` builds the service from the configuration, and the replaceable factory decides
 * which service `makeFeedbackService` returns.
 */
#include "feedback/FeedbackService.hpp"

#include "account/MarletSupabaseConfiguration.hpp"
#include "feedback/FeedbackEndpointConfiguration.hpp"
#include "feedback/FeedbackHTTPTransport.hpp"
#include "feedback/FeedbackSubmission.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <exception>

namespace marlet {
namespace {

struct FeedbackServiceFactory {
    FeedbackService::Factory make = [] { return FeedbackService::live(); };
};

// The answer is queued even when the caller is already on the main thread, so the completion does
// not run inside this call. The lambda is mutable because the result is moved out of its capture.
void answerOnMain(const FeedbackService::Completion& completion, FeedbackService::Result result) {
    platform::DispatchQueue::main().async(
        [completion, result = std::move(result)]() mutable { completion(std::move(result)); });
}

} // namespace

FeedbackService::FeedbackService(std::shared_ptr<FeedbackTransport> transport)
    : FeedbackService(std::move(transport), Providers()) {}

FeedbackService::FeedbackService(std::shared_ptr<FeedbackTransport> transport, Providers providers)
    : transport_(std::move(transport)), providers_(std::move(providers)) {}

std::shared_ptr<FeedbackService> FeedbackService::live() {
    auto configuration = FeedbackEndpointConfiguration::resolve(
        MarletSupabaseConfiguration::processEnvironment(), platform::Bundle::main().infoDictionary());
    std::shared_ptr<FeedbackTransport> transport;
    // Without a configuration the transport stays null and the service is still made; the form can
    // ask `isConfigured`, and a send ends in `notConfigured`.
    if (configuration) {
        transport = std::make_shared<FeedbackHTTPTransport>(std::move(*configuration));
    }
    return std::make_shared<FeedbackService>(std::move(transport));
}

// Returns a reference to the slot held by the current platform, so assigning to it changes what
// later `makeFeedbackService` calls produce.
FeedbackService::Factory& FeedbackService::factory() {
    return platform::Platform::current().shared<FeedbackServiceFactory>().make;
}

void FeedbackService::send(FeedbackDraft draft, platform::Uuid requestID, Completion completion) const {
    // The service is shared by its callers; the work holds what it reads, not the service.
    auto self = std::make_shared<FeedbackService>(*this);
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated)
        .async([self, draft = std::move(draft), requestID, completion = std::move(completion)]() mutable {
            self->sendNow(draft, requestID, std::move(completion));
        });
}

void FeedbackService::sendNow(const FeedbackDraft& draft, const platform::Uuid& requestID,
                              Completion completion) const {
    const FeedbackDiagnostics diagnostics = providers_.diagnostics();
    std::optional<std::string> report;
    // The report is built only when both the switch and the draft ask for it, which spares the
    // provider's work otherwise.
    if (providers_.reportSent && draft.includeDiagnostics) {
        report = providers_.report();
    }
    // Starts out as the size error, so an exception from `make` leaves that answer in place.
    std::expected<FeedbackSubmission, FeedbackValidationError> submission =
        std::unexpected(FeedbackValidationError::of(FeedbackValidationError::Kind::encodedPayloadTooLarge));
    try {
        submission = FeedbackSubmission::make(draft, requestID, diagnostics, report, providers_.reportSent);
    } catch (const std::exception&) {
        // A body that cannot even be built is one too large to send.
    }
    if (!submission) {
        answerOnMain(completion, std::unexpected(FeedbackError::validation(submission.error())));
        return;
    }
    // Checked after the draft, so an invalid draft gets its validation error even when no
    // transport exists.
    if (!transport_) {
        answerOnMain(completion, std::unexpected(FeedbackError::of(FeedbackError::Kind::notConfigured)));
        return;
    }
    try {
        // The callback takes a copy of `completion`, which leaves the catch below one to answer
        // with if `submit` throws.
        transport_->submit(std::move(*submission),
                           [completion](Result result) { answerOnMain(completion, std::move(result)); });
    } catch (const std::exception&) {
        answerOnMain(completion, std::unexpected(FeedbackError::of(FeedbackError::Kind::network)));
    }
}

void FeedbackService::previewReport(FeedbackDiagnosticReport::Completion completion) const {
    providers_.reportPreview(std::move(completion));
}

std::shared_ptr<FeedbackService> makeFeedbackService() {
    return FeedbackService::factory()();
}

} // namespace marlet
