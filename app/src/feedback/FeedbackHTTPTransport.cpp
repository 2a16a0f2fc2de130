/*
 * Delivers a feedback report in up to two POSTs: the JSON message first, then the attached file if
 * the checked acknowledgement names an upload address. The public submit and upload only put work
 * on the shared serial queue; send and sendUpload do it there, and both gather their reply through
 * exchangeFeedback. A submission's result reaches its completion from one of the exits of send, or
 * from the upload that send starts. Queued work and reply handlers hold copies of what they need,
 * so nothing depends on the caller's objects still being there.
 */
#include "feedback/FeedbackHTTPTransport.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <memory>

namespace marlet {
namespace {

using platform::Http;
using UploadFailure = FeedbackAttachmentUploadFailure;

// Where sends, uploads and their replies run: one serial queue, so a reply's pieces arrive in order.
struct FeedbackTransportQueue {
    platform::DispatchQueue queue{"com.marlet.feedback-transport", platform::QualityOfService::userInitiated};
};

// Every transport and every copy of one gets the same queue here, so the work of separate
// submissions is queued in one line too.
platform::DispatchQueue& feedbackTransportQueue() {
    return platform::Platform::current().shared<FeedbackTransportQueue>().queue;
}

// A reply as far as it is read: a body over the limit is dropped unread, only its status kept.
struct FeedbackReply {
    int status = 0;
    Http::Headers headers;
    std::string body;
    bool tooLarge = false;

    std::optional<std::string> header(std::string_view name) const {
        // Builds a short-lived response to reuse the lookup of Http; the body is left out because
        // a header search has no use for it.
        return Http::Response{status, headers, {}}.header(name);
    }
};

// Sends `request` and hands over its reply, or none when no HTTP answer came.
void exchangeFeedback(Http& http, Http::Request request,
                      std::function<void(std::optional<FeedbackReply>)> done) {
    // The three callbacks run at different times and share this one object, which lives until the
    // last of them is released. onComplete moves its contents out, so no callback may read it
    // afterwards.
    auto reply = std::make_shared<FeedbackReply>();
    http.stream(std::move(request), feedbackTransportQueue(),
                {.onResponse =
                     [reply](const Http::Response& head) {
                         reply->status = head.status;
                         reply->headers = head.headers;
                     },
                 .onData = [reply](std::string bytes) { reply->body += bytes; },
                 .onComplete =
                     [reply, done = std::move(done)](std::expected<void, Http::Error> outcome) {
                         if (outcome) {
                             // One of the three branches runs, so `done` is called once per
                             // exchange. Any HTTP status counts as an answer here; judging it is
                             // left to the caller.
                             done(std::move(*reply));
                         } else if (outcome.error().code == Http::Error::Code::responseTooLarge) {
                             // Reached when the body passes the maxResponseBytes that post sets.
                             // The part already read is dropped so that nobody parses half a
                             // document. The status is the one onResponse stored, or 0 if it never
                             // ran.
                             reply->body.clear();
                             reply->tooLarge = true;
                             done(std::move(*reply));
                         } else {
                             // Every other error, whatever its code, becomes none, which both
                             // callers report as a network failure.
                             done(std::nullopt);
                         }
                     }});
}

// No other success status is accepted: a 204 has no body to check, so it ends up as an error that
// carries 204.
bool isAcceptedFeedbackStatus(int status) {
    return status == 200 || status == 201;
}

// Turns the reply to a file upload into success or one failure. The order matters: a missing reply
// has no status to read, and an oversized one has lost its body, so both are settled before the
// status is looked at.
std::expected<void, UploadFailure> uploadOutcome(const std::optional<FeedbackReply>& reply,
                                                 const std::string& referenceID,
                                                 const platform::Uuid& requestID) {
    if (!reply) {
        return std::unexpected(UploadFailure::of(UploadFailure::Kind::network));
    }
    if (reply->tooLarge) {
        return std::unexpected(UploadFailure::of(UploadFailure::Kind::invalidResponse));
    }
    if (isAcceptedFeedbackStatus(reply->status)) {
        // An accepted status alone is not success; the body must also name this reference and
        // request and say that the file arrived.
        if (FeedbackHTTPTransport::isValidUploadReply(reply->body, referenceID, requestID)) {
            return {};
        }
        return std::unexpected(UploadFailure::of(UploadFailure::Kind::invalidResponse));
    }
    // With "Retry-After: 120" the failure carries 120 seconds; with a date in that header it
    // carries none, and the caller still learns that it was rate limited.
    if (reply->status == 429) {
        return std::unexpected(
            UploadFailure::rateLimited(FeedbackHTTPTransport::parseRetryAfter(reply->header("Retry-After"))));
    }
    // Redirects end here as well, since post forbids following them: a 302 is reported as rejected
    // with 302.
    return std::unexpected(UploadFailure::rejected(reply->status));
}

// The error of a reply that is not an accepted one.
FeedbackError feedbackRefusal(const FeedbackReply& reply) {
    // Tested before the status, because even a 201 is unusable without its body. It is reported as
    // a server error with the status as received.
    if (reply.tooLarge) {
        return FeedbackError::server(reply.status);
    }
    if (reply.status == 429) {
        return FeedbackError::rateLimited(
            FeedbackHTTPTransport::parseRetryAfter(reply.header("Retry-After")));
    }
    // So 503 becomes a server error, while 404 or an unfollowed 302 falls through to the plain
    // HTTP error below.
    if (reply.status >= 500 && reply.status <= 599) {
        return FeedbackError::server(reply.status);
    }
    return FeedbackError::http(reply.status);
}

} // namespace

// Only a pointer to the Http is kept. It must outlive this transport and also the copies that
// queued work and reply handlers hold.
FeedbackHTTPTransport::FeedbackHTTPTransport(FeedbackEndpointConfiguration configuration,
                                             platform::Http& session)
    : configuration_(std::move(configuration)), session_(&session) {}

void FeedbackHTTPTransport::submit(FeedbackSubmission submission, Completion completion) {
    // `*this` is captured by value, so the transport may be destroyed as soon as submit returns.
    feedbackTransportQueue().async(
        [self = *this, submission = std::move(submission), completion = std::move(completion)] {
            self.send(submission, completion);
        });
}

void FeedbackHTTPTransport::upload(FeedbackAttachment attachment, FeedbackUploadAuthorization authorization,
                                   const FeedbackSubmission& submission, std::string referenceID,
                                   UploadCompletion completion) const {
    // The submission comes in by reference but is captured as a copy, because the caller's may be
    // gone when the queue gets here. When send's reply handler calls upload, the file is likewise
    // sent in a later turn of the queue.
    feedbackTransportQueue().async(
        [self = *this, attachment = std::move(attachment), authorization = std::move(authorization),
         submission, referenceID = std::move(referenceID), completion = std::move(completion)] {
            self.sendUpload(attachment, authorization, submission, referenceID, completion);
        });
}

std::expected<Http::Request, FeedbackError>
FeedbackHTTPTransport::submissionRequest(const FeedbackSubmission& submission) const {
    // Encoding can fail, and then the caller gets a validation error and no request exists to be
    // sent.
    auto body = submission.encoded();
    if (!body) {
        return std::unexpected(FeedbackError::validation(body.error()));
    }
    return post(configuration_.endpoint, submissionTimeout,
                {{"Content-Type", "application/json"}, {"Accept", "application/json"}}, submission,
                std::move(*body));
}

Http::Request FeedbackHTTPTransport::uploadRequest(std::string bytes, const FeedbackAttachment& attachment,
                                                   const FeedbackUploadAuthorization& authorization,
                                                   const FeedbackSubmission& submission) const {
    // The headers are built before `bytes` is moved into post, since Content-Length needs its
    // size.
    Http::Headers headers = {{"Content-Type", attachment.contentType},
                             {"Content-Length", std::to_string(bytes.size())},
                             {"Accept", "application/json"},
                             {"X-Marlet-Upload", authorization.token}};
    // The address is used as given. Its origin check happens earlier, in validateAcknowledgement,
    // so a caller that fills in an authorization by hand must have checked it the same way.
    return post(authorization.endpoint, uploadTimeout, std::move(headers), submission, std::move(bytes));
}

Http::Request FeedbackHTTPTransport::post(std::string url, double timeout, Http::Headers headers,
                                          const FeedbackSubmission& submission, std::string body) const {
    Http::Request request;
    request.method = "POST";
    request.url = std::move(url);
    request.timeout = timeout;
    request.followRedirects = false;
    request.maxResponseBytes = maximumReplyBytes;
    // Message and file carry the same id, the one both replies must repeat to be accepted. A new
    // id for the file would make isValidUploadReply fail.
    const std::string requestID = submission.requestID.text();
    headers.emplace_back("Idempotency-Key", requestID);
    headers.emplace_back("X-Client-Request-ID", requestID);
    if (configuration_.supabase) {
        headers.emplace_back("apikey", configuration_.supabase->publishableKey);
    }
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

void FeedbackHTTPTransport::send(FeedbackSubmission submission, Completion completion) const {
    auto request = submissionRequest(submission);
    // A submission that cannot be encoded is answered at once, still on the queue.
    if (!request) {
        completion(std::unexpected(request.error()));
        return;
    }
    exchangeFeedback(
        *session_, std::move(*request),
        [self = *this, submission = std::move(submission),
         completion = std::move(completion)](std::optional<FeedbackReply> reply) {
            if (!reply) {
                completion(std::unexpected(FeedbackError::of(FeedbackError::Kind::network)));
                return;
            }
            // A refused reply is never parsed; its error comes from the status and headers alone.
            if (reply->tooLarge || !isAcceptedFeedbackStatus(reply->status)) {
                completion(std::unexpected(feedbackRefusal(*reply)));
                return;
            }
            auto acknowledged =
                validateAcknowledgement(reply->body, submission.requestID, reply->status,
                                        self.configuration_.endpoint, submission.attachment.has_value());
            // The status was 200 or 201 but the body failed its checks, so the message cannot be
            // counted as delivered. The error carries that status, for example server(201).
            if (!acknowledged) {
                completion(std::unexpected(FeedbackError::server(reply->status)));
                return;
            }
            const FeedbackReceipt receipt = acknowledged->receipt;
            // The report is complete after one POST when it has no file, or when a repeated
            // request finds the file already stored.
            if (!submission.attachment || acknowledged->attachmentAlreadyReceived) {
                completion(receipt);
                return;
            }
            // The message is accepted but its file has nowhere to go. The error carries the
            // reference, which FeedbackFormSession::markAccepted needs to freeze the draft under
            // it.
            if (!acknowledged->upload) {
                completion(std::unexpected(FeedbackError::attachmentUploadFailed(
                    receipt.referenceID, UploadFailure::of(UploadFailure::Kind::invalidResponse))));
                return;
            }
            // The receipt is copied into the callback because the upload ends long after this
            // handler has returned. A failed upload still passes on the reference, for the same
            // reason as above.
            self.upload(*submission.attachment, *acknowledged->upload, submission, receipt.referenceID,
                        [receipt, completion](std::expected<void, UploadFailure> uploaded) {
                            if (uploaded) {
                                completion(receipt);
                            } else {
                                completion(std::unexpected(FeedbackError::attachmentUploadFailed(
                                    receipt.referenceID, uploaded.error())));
                            }
                        });
        });
}

void FeedbackHTTPTransport::sendUpload(const FeedbackAttachment& attachment,
                                       const FeedbackUploadAuthorization& authorization,
                                       const FeedbackSubmission& submission, std::string referenceID,
                                       UploadCompletion completion) const {
    // Security-scoped access to the file is a sandbox's; this platform has none to start or stop.
    auto bytes = attachment.verifiedData();
    // The file is read now, not when the report was written. If it no longer passes its check,
    // nothing is sent and the failure is fileChanged.
    if (!bytes) {
        completion(std::unexpected(UploadFailure::of(UploadFailure::Kind::fileChanged)));
        return;
    }
    exchangeFeedback(*session_, uploadRequest(std::move(*bytes), attachment, authorization, submission),
                     [referenceID = std::move(referenceID), requestID = submission.requestID,
                      completion = std::move(completion)](std::optional<FeedbackReply> reply) {
                         completion(uploadOutcome(reply, referenceID, requestID));
                     });
}

} // namespace marlet
