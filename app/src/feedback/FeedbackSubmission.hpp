#pragma once

#include "feedback/FeedbackAttachment.hpp"
#include "feedback/FeedbackCategory.hpp"
#include "feedback/FeedbackDiagnosticReport.hpp"
#include "feedback/FeedbackDiagnostics.hpp"
#include "feedback/FeedbackDraft.hpp"
#include "feedback/FeedbackValidationError.hpp"
#include "platform/foundation/Uuid.hpp"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace marlet {

// One send of a checked draft, made fresh for each send. Its request id is also the request's
// idempotency key, so a repeated send of the same draft is known to the server.
class FeedbackSubmission {
public:
    static constexpr std::size_t maximumEncodedBytes = 65536;
    static constexpr int schemaVersion = 2;

    platform::Uuid requestID;
    FeedbackCategory category = FeedbackCategory::bug;
    std::string message;                            // trimmed
    std::optional<std::string> contact;             // trimmed
    std::optional<FeedbackDiagnostics> diagnostics; // only when the person allowed them
    std::optional<FeedbackAttachment> attachment;   // made afresh by the draft checks
    std::optional<std::string> diagnosticReport;

    // Checks the draft, then, with the report switch on and the details allowed, fits the report
    // into the body: cut to ever smaller budgets, and left out when even the smallest does not fit.
    static std::expected<FeedbackSubmission, FeedbackValidationError>
    make(const FeedbackDraft& draft, platform::Uuid requestID, const FeedbackDiagnostics& diagnostics,
         const std::optional<std::string>& report,
         bool reportSent = FeedbackDiagnosticReport::isSentWithFeedback);

    // The JSON body, at most `maximumEncodedBytes`; the report only goes when the submission was
    // made with the report switch on.
    std::expected<std::string, FeedbackValidationError> encoded() const;

private:
    explicit FeedbackSubmission(bool reportSent) : reportSent_(reportSent) {}

    bool reportSent_;
};

} // namespace marlet
