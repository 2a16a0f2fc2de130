#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <httplib.h>
#include <optional>
#include <string>

namespace marlet::standins::feedback {

// The attachment a submission declares: its file comes later, to the upload address.
struct DeclaredAttachment {
    std::string contentType;
    std::int64_t sizeBytes = 0;
    bool operator==(const DeclaredAttachment&) const = default;
};

// A submission that keeps the endpoint's rules.
struct AcceptedSubmission {
    std::string requestID; // lower case
    std::optional<DeclaredAttachment> attachment;
};

// What the stand-in checks of a request before it stores or answers it. Each failure is the first
// rule broken, as a short text.
struct SubmissionRules {
    static constexpr std::size_t largestBody = 65536;

    // The request id of any request: Idempotency-Key and X-Client-Request-ID the same lower-case
    // UUID, no Authorization, and the publishable key exactly when one is expected.
    static std::expected<std::string, std::string> requestID(const httplib::Headers& headers,
                                                             const std::optional<std::string>& apikey);
    // A submission: the headers above, JSON sent and accepted, and a body within the limit whose keys
    // are sorted at every level, without null, of schema 2, a known category and the same request id.
    static std::expected<AcceptedSubmission, std::string>
    check(const httplib::Headers& headers, const std::string& body, const std::optional<std::string>& apikey);
};

} // namespace marlet::standins::feedback
