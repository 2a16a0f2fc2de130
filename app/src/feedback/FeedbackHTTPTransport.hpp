#pragma once

#include "feedback/FeedbackAttachment.hpp"
#include "feedback/FeedbackAttachmentUploadFailure.hpp"
#include "feedback/FeedbackEndpointConfiguration.hpp"
#include "feedback/FeedbackError.hpp"
#include "feedback/FeedbackReceipt.hpp"
#include "feedback/FeedbackSubmission.hpp"
#include "feedback/FeedbackTransport.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Uuid.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Where and with what an accepted submission's file goes.
struct FeedbackUploadAuthorization {
    std::string endpoint; // same origin as the feedback endpoint
    std::string token;
    bool operator==(const FeedbackUploadAuthorization&) const = default;
};

// A submission reply that passed its checks.
struct FeedbackAcknowledgement {
    FeedbackReceipt receipt;
    std::optional<FeedbackUploadAuthorization> upload;
    bool attachmentAlreadyReceived = false;
    bool operator==(const FeedbackAcknowledgement&) const = default;
};

// The feedback endpoint over https: the submission as JSON, then, when the reply names an upload
// address, the attached file as it is. A redirect is never followed, so neither the body nor the
// publishable key reaches another address; no reply is read past its size limit; nothing is retried.
// It keeps no state of its own: the work runs on one queue of the platform, never the main thread.
class FeedbackHTTPTransport final : public FeedbackTransport {
public:
    static constexpr double submissionTimeout = 20;
    static constexpr double uploadTimeout = 120;
    static constexpr std::size_t maximumReplyBytes = 65536;
    static constexpr std::int64_t longestRetryAfter = 86400;

    using UploadCompletion = std::function<void(std::expected<void, FeedbackAttachmentUploadFailure>)>;

    explicit FeedbackHTTPTransport(FeedbackEndpointConfiguration configuration,
                                   platform::Http& session = platform::Http::shared());

    const FeedbackEndpointConfiguration& configuration() const { return configuration_; }

    void submit(FeedbackSubmission submission, Completion completion) override;
    // Sends the file, read and checked once more first, to the address an accepted reply named;
    // answers once, off the main thread.
    void upload(FeedbackAttachment attachment, FeedbackUploadAuthorization authorization,
                const FeedbackSubmission& submission, std::string referenceID,
                UploadCompletion completion) const;

    std::expected<platform::Http::Request, FeedbackError>
    submissionRequest(const FeedbackSubmission& submission) const;
    platform::Http::Request uploadRequest(std::string bytes, const FeedbackAttachment& attachment,
                                          const FeedbackUploadAuthorization& authorization,
                                          const FeedbackSubmission& submission) const;

    // Whole seconds from 0 to a day, written as a plain decimal number; none for anything else.
    static std::optional<std::int64_t> parseRetryAfter(const std::optional<std::string>& value);
    // A 200 or 201 reply to a submission, checked against what was sent: none when it fails. A broken
    // upload part leaves the acknowledgement without an upload instead.
    static std::optional<FeedbackAcknowledgement>
    validateAcknowledgement(std::string_view body, const platform::Uuid& requestID, int status,
                            const std::string& endpoint, bool hasAttachment);
    // The reply's upload address, when it passes the address rules on the endpoint's own origin.
    static std::optional<std::string> validatedUploadURL(std::string_view text, const std::string& endpoint);
    // Whether a 200 or 201 upload reply names the receipt's reference and request and has the file.
    static bool isValidUploadReply(std::string_view body, const std::string& referenceID,
                                   const platform::Uuid& requestID);

private:
    void send(FeedbackSubmission submission, Completion completion) const;
    void sendUpload(const FeedbackAttachment& attachment, const FeedbackUploadAuthorization& authorization,
                    const FeedbackSubmission& submission, std::string referenceID,
                    UploadCompletion completion) const;
    // A POST that follows no redirect and reads no more of its reply than it checks, with the headers
    // every request carries after its own: the request id twice, and the publishable key when the
    // account service shares the endpoint's origin.
    platform::Http::Request post(std::string url, double timeout, platform::Http::Headers headers,
                                 const FeedbackSubmission& submission, std::string body) const;

    FeedbackEndpointConfiguration configuration_;
    platform::Http* session_;
};

} // namespace marlet
