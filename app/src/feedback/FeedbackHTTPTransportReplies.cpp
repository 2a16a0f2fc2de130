/*
 * Decides whether a server reply can be believed, and takes from it only what passed.
 * validateAcknowledgement reads the answer to a message and isValidUploadReply the answer to a
 * file; both parse the body and require the request id that was sent. The receipt is judged
 * strictly, so a fault there voids the whole reply, while a fault in the upload part costs only
 * the upload. The functions keep no state, so they may be called in any order.
 */
#include "feedback/FeedbackHTTPTransport.hpp"
#include "platform/foundation/Json.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace marlet {
namespace {

using platform::Json;

constexpr std::size_t longestReferenceBytes = 64;
constexpr std::size_t shortestTokenBytes = 16;
constexpr std::size_t longestTokenBytes = 2048;

// Spelled out as ASCII ranges, so the result does not depend on the locale and no byte of a
// multi-byte UTF-8 character passes.
bool isReplyAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Letters, digits, ".", "_" and "-", beginning with a letter or digit.
bool isReplyReference(std::string_view text) {
    // The empty test comes first because front() needs a character. "a-1" passes, "-a1" does not,
    // and 64 bytes is the last length allowed.
    return !text.empty() && text.size() <= longestReferenceBytes && isReplyAlphanumeric(text.front()) &&
           std::ranges::all_of(
               text, [](char c) { return isReplyAlphanumeric(c) || c == '.' || c == '_' || c == '-'; });
}

// Both length limits are inclusive. The token is sent as a header value, and this set lets no
// space or line break into it.
bool isUploadToken(std::string_view text) {
    return text.size() >= shortestTokenBytes && text.size() <= longestTokenBytes &&
           std::ranges::all_of(text, [](char c) {
               return isReplyAlphanumeric(c) || c == '.' || c == '_' || c == '~' || c == '-';
           });
}

// None for text that does not parse and for JSON such as an array, so callers can look up members
// by key.
std::optional<Json> feedbackReplyObject(std::string_view body) {
    auto json = platform::parseJson(body);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    return std::move(*json);
}

// The ids are compared as parsed values, not as text. A reply without the member does not match.
bool namesRequestID(const Json& reply, const platform::Uuid& requestID) {
    auto text = platform::jsonString(reply, "request_id");
    return text && platform::Uuid::parse(*text) == requestID;
}

// The reply's optional parts, as sent; none when one of them holds a value of the wrong type.
struct AttachmentParts {
    std::optional<FeedbackUploadAuthorization> upload; // as sent, unchecked
    bool received = false;
};

std::optional<AttachmentParts> attachmentParts(const Json& reply) {
    AttachmentParts parts;
    // A missing member and a null mean the same, "not received"; a string such as "yes" makes all
    // parts void.
    if (auto received = reply.find("attachment_received"); received != reply.end() && !received->is_null()) {
        if (!received->is_boolean()) {
            return std::nullopt;
        }
        parts.received = received->get<bool>();
    }
    if (auto upload = reply.find("upload"); upload != reply.end() && !upload->is_null()) {
        auto url = platform::jsonString(*upload, "url");
        auto token = platform::jsonString(*upload, "token");
        // An upload with a url but no token voids the received flag read above as well, since the
        // parts are returned together or not at all.
        if (!url || !token) {
            return std::nullopt;
        }
        parts.upload = FeedbackUploadAuthorization{std::move(*url), std::move(*token)};
    }
    return parts;
}

} // namespace

// Examples: "120" and "+120" give 120, "-0" gives 0, and "-5", "12s", "86401" and an empty value
// give none.
std::optional<std::int64_t> FeedbackHTTPTransport::parseRetryAfter(const std::optional<std::string>& value) {
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::string_view digits = *value;
    const bool negative = digits.front() == '-';
    // std::from_chars accepts no "+", so the sign is taken off by hand and applied again below.
    if (digits.front() == '+' || negative) {
        digits.remove_prefix(1);
    }
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // The digit test stops a second sign: "--5" leaves "-5", which from_chars would read.
    // Comparing `end` refuses trailing text, and a number too large for 64 bits sets `error`.
    if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits.front())) || error != std::errc() ||
        end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    if (negative) {
        seconds = -seconds;
    }
    if (seconds < 0 || seconds > longestRetryAfter) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<FeedbackAcknowledgement>
FeedbackHTTPTransport::validateAcknowledgement(std::string_view body, const platform::Uuid& requestID,
                                               int status, const std::string& endpoint, bool hasAttachment) {
    const auto reply = feedbackReplyObject(body);
    const auto reference = reply ? platform::jsonString(*reply, "reference_id") : std::nullopt;
    const auto duplicate = reply ? platform::jsonBool(*reply, "duplicate") : std::nullopt;
    // Without a parsed reply `reference` is none, so the test ends before `*reply` is used.
    if (!reference || !duplicate || !namesRequestID(*reply, requestID) || !isReplyReference(*reference)) {
        return std::nullopt;
    }
    // Status and flag must tell the same story: 200 for a repeat, 201 for a new report. A 201 with
    // "duplicate": true is refused.
    if (!((status == 200 && *duplicate) || (status == 201 && !*duplicate))) {
        return std::nullopt;
    }
    FeedbackAcknowledgement acknowledgement{{*reference, requestID, *duplicate}, std::nullopt, false};
    // The receipt is good from here on, so every return below hands it over. Without a file the
    // parts are not even read.
    const auto parts = hasAttachment ? attachmentParts(*reply) : std::nullopt;
    if (!parts) {
        return acknowledgement;
    }
    if (parts->received) {
        // Only a repeated request may find its file already there.
        acknowledgement.attachmentAlreadyReceived = status == 200 && *duplicate && !parts->upload;
        // A 201 that claims the file is already there returns with neither the flag nor an upload,
        // and send then reports an invalid response for the attachment.
        return acknowledgement;
    }
    if (parts->upload && isUploadToken(parts->upload->token)) {
        // The address is only looked at once the token has passed; if either fails, the upload
        // stays empty and the receipt stands.
        if (auto url = validatedUploadURL(parts->upload->endpoint, endpoint)) {
            acknowledgement.upload = FeedbackUploadAuthorization{std::move(*url), parts->upload->token};
        }
    }
    return acknowledgement;
}

std::optional<std::string> FeedbackHTTPTransport::validatedUploadURL(std::string_view text,
                                                                     const std::string& endpoint) {
    auto url = FeedbackEndpointConfiguration::checkedURL(text);
    auto origin = platform::Url::parse(endpoint);
    if (!url || !origin || !FeedbackEndpointConfiguration::isSameOrigin(*url, *origin)) {
        return std::nullopt;
    }
    // The parsed forms serve the checks only; the text goes back exactly as the server wrote it.
    return std::string(text);
}

bool FeedbackHTTPTransport::isValidUploadReply(std::string_view body, const std::string& referenceID,
                                               const platform::Uuid& requestID) {
    const auto reply = feedbackReplyObject(body);
    // A missing member compares unequal to the expected value, so leaving out
    // "attachment_received" fails just as false does. The HTTP status is not seen here;
    // uploadOutcome tests it first.
    return reply && platform::jsonString(*reply, "reference_id") == referenceID &&
           namesRequestID(*reply, requestID) && platform::jsonBool(*reply, "attachment_received") == true;
}

} // namespace marlet
