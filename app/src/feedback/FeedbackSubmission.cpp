/*
 * Builds the JSON body of a feedback request and keeps it within the size limit. `make` takes the
 * checked draft fields, attaches diagnostics and report where the draft allows them, and calls
 * `encoded` repeatedly to see whether the result fits. An oversized report is cut and finally
 * dropped, whereas an oversized draft is refused.
 */
#include "feedback/FeedbackSubmission.hpp"

#include "feedback/FeedbackJsonEncoder.hpp"

namespace marlet {
namespace {

// The report's budgets are halved while the body is too large, down to the last one below this.
constexpr std::size_t smallestHalvedBudget = 2049;

// The architecture is written unconditionally; a detail without a value leaves its key out instead
// of writing null.
platform::Json submissionDiagnosticsJson(const FeedbackDiagnostics& diagnostics) {
    platform::Json json = {{"architecture", architectureNames.rawValue(diagnostics.architecture)}};
    if (diagnostics.appVersion) {
        json["app_version"] = *diagnostics.appVersion;
    }
    if (diagnostics.buildCommit) {
        json["build_commit"] = *diagnostics.buildCommit;
    }
    if (diagnostics.memoryGiB) {
        json["memory_gib"] = *diagnostics.memoryGiB;
    }
    if (diagnostics.osVersion) {
        json["os_version"] = *diagnostics.osVersion;
    }
    return json;
}

} // namespace

std::expected<FeedbackSubmission, FeedbackValidationError>
FeedbackSubmission::make(const FeedbackDraft& draft, platform::Uuid requestID,
                         const FeedbackDiagnostics& diagnostics, const std::optional<std::string>& report,
                         bool reportSent) {
    auto checked = draft.checked();
    if (!checked) {
        return std::unexpected(checked.error());
    }
    FeedbackSubmission submission(reportSent);
    submission.requestID = requestID;
    submission.category = draft.category;
    // Text, contact and attachment come from the checked copy, not from the draft as it was typed.
    submission.message = std::move(checked->message);
    submission.contact = std::move(checked->contact);
    submission.attachment = std::move(checked->attachment);
    if (draft.includeDiagnostics) {
        submission.diagnostics = diagnostics;
    }
    if (reportSent && draft.includeDiagnostics && report && !report->empty()) {
        submission.diagnosticReport = *report;
        // The condition encodes the submission as it stands, so the whole report is tried first
        // and a cut follows only a failure. From a budget of 4096 the report is cut to 2048 bytes;
        // if that is still too large, 2048 is below the limit of 2049 and the report is dropped.
        for (std::size_t budget = FeedbackDiagnosticReport::maxBytes; !submission.encoded(); budget /= 2) {
            if (budget < smallestHalvedBudget) {
                submission.diagnosticReport.reset();
                break;
            }
            // Each cut starts from the whole report, so the newest log lines are the ones kept.
            submission.diagnosticReport = FeedbackDiagnosticReport::trimmed(*report, budget / 2);
        }
    }
    // Needed even after the loop: there may have been no report, or the body may be too large
    // without it. The text itself is not kept, only the verdict.
    auto body = submission.encoded();
    if (!body) {
        return std::unexpected(body.error());
    }
    return submission;
}

std::expected<std::string, FeedbackValidationError> FeedbackSubmission::encoded() const {
    platform::Json body = {{"category", FeedbackCategories::rawValue(category)},
                           {"message", message},
                           {"request_id", requestID.text()},
                           {"schema_version", schemaVersion}};
    if (attachment) {
        body["attachment"] = {{"content_type", attachment->contentType},
                              {"size_bytes", attachment->sizeBytes}};
    }
    if (contact) {
        body["contact"] = *contact;
    }
    // `reportSent_` is tested again here, so a report set on the submission stays out of the body
    // while the switch is off.
    if (reportSent_ && diagnosticReport) {
        body["diagnostic_report"] = *diagnosticReport;
    }
    if (diagnostics) {
        body["diagnostics"] = submissionDiagnosticsJson(*diagnostics);
    }
    auto text = FeedbackJsonEncoder::encoded(body);
    // The limit applies to the finished JSON in bytes, so quotes, escapes and key names count too;
    // a body of exactly the maximum passes. An encoding failure gives the same error as an
    // oversized body.
    if (!text || text->size() > maximumEncodedBytes) {
        return std::unexpected(
            FeedbackValidationError::of(FeedbackValidationError::Kind::encodedPayloadTooLarge));
    }
    return std::move(*text);
}

} // namespace marlet
