/*
 * Judges a request by its headers and, for a submission, its JSON body, and stops at the first
 * broken rule. The header rules shared by all requests yield the request id, which the submission
 * check then compares with the one in the body. Body checks run from cheap to specific: size,
 * parsing, key order and nulls, then single fields. The functions keep no state between calls, so
 * the result depends on the arguments alone.
 */
#include "standins/feedback-server/src/SubmissionRules.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace marlet::standins::feedback {
namespace {

using Ordered = nlohmann::ordered_json;

// A missing header reads as an empty string, so callers that must tell missing from empty look it
// up themselves.
std::string headerOf(const httplib::Headers& headers, const char* name) {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// Accepts the 8-4-4-4-12 layout: 36 characters with hyphens at 8, 13, 18 and 23, and 0-9 or a-f
// elsewhere. Version and variant digits are not looked at.
bool isLowerCaseUUID(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool hyphen = at == 8 || at == 13 || at == 18 || at == 23;
        const char c = text[at];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The first object, at any depth, whose keys are not in ascending byte order, or a null.
std::optional<std::string> shapeFault(const Ordered& value) {
    if (value.is_null()) {
        return "a null value";
    }
    if (value.is_array()) {
        for (const auto& element : value) {
            if (auto fault = shapeFault(element)) {
                return fault;
            }
        }
    }
    if (!value.is_object()) {
        return std::nullopt;
    }
    // Ordered JSON keeps the members as they were sent; the default JSON type would sort them and
    // hide the fault. The pointer refers to a key inside the document, so it outlives the loop
    // step.
    const std::string* previous = nullptr;
    for (const auto& [key, member] : value.items()) {
        if (previous && !(*previous < key)) {
            return "keys not sorted: \"" + key + "\" after \"" + *previous + "\"";
        }
        previous = &key;
        // The walk goes depth first, so a fault inside this member is reported before one in a
        // later key.
        if (auto fault = shapeFault(member)) {
            return fault;
        }
    }
    return std::nullopt;
}

// There are three results: no attachment declared is a success holding nothing, a well-formed one
// is a success holding its values, and a malformed one is an error.
std::expected<std::optional<DeclaredAttachment>, std::string> declaredAttachment(const Ordered& body) {
    if (!body.contains("attachment")) {
        return std::nullopt;
    }
    const auto& attachment = body["attachment"];
    if (!attachment.is_object() || !attachment.contains("content_type") ||
        !attachment["content_type"].is_string() || !attachment.contains("size_bytes") ||
        !attachment["size_bytes"].is_number_integer()) {
        return std::unexpected("the attachment is not a content type and a size");
    }
    return DeclaredAttachment{attachment["content_type"].get<std::string>(),
                              attachment["size_bytes"].get<std::int64_t>()};
}

} // namespace

std::expected<std::string, std::string> SubmissionRules::requestID(const httplib::Headers& headers,
                                                                   const std::optional<std::string>& apikey) {
    const std::string key = headerOf(headers, "Idempotency-Key");
    if (!isLowerCaseUUID(key)) {
        return std::unexpected("Idempotency-Key is not a lower-case UUID");
    }
    if (headerOf(headers, "X-Client-Request-ID") != key) {
        return std::unexpected("X-Client-Request-ID is not the Idempotency-Key");
    }
    if (headers.find("Authorization") != headers.end()) {
        return std::unexpected("an Authorization header");
    }
    const bool keySent = headers.find("apikey") != headers.end();
    // With a key expected, a missing header reads as empty and fails the comparison; with none
    // expected, the mere presence of the header is the fault, whatever its value.
    if (apikey ? headerOf(headers, "apikey") != *apikey : keySent) {
        return std::unexpected(apikey ? "no apikey, or another one" : "an apikey to another origin");
    }
    return key;
}

std::expected<AcceptedSubmission, std::string>
SubmissionRules::check(const httplib::Headers& headers, const std::string& body,
                       const std::optional<std::string>& apikey) {
    if (headerOf(headers, "Content-Type") != "application/json") {
        return std::unexpected("Content-Type is not application/json");
    }
    if (headerOf(headers, "Accept") != "application/json") {
        return std::unexpected("Accept is not application/json");
    }
    auto id = requestID(headers, apikey);
    if (!id) {
        return std::unexpected(id.error());
    }
    // A body of exactly 65536 bytes passes and one of 65537 fails, before any parsing is spent on
    // it.
    if (body.size() > largestBody) {
        return std::unexpected("the body is larger than 65536 bytes");
    }
    // With exceptions off, text that is not JSON gives a discarded value, which is no object
    // either, so one test covers both. The member lookups below throw on anything but an object
    // and rely on it.
    const Ordered json = Ordered::parse(body, nullptr, false);
    if (!json.is_object()) {
        return std::unexpected("the body is not a JSON object");
    }
    if (auto fault = shapeFault(json)) {
        return std::unexpected(*fault);
    }
    // A missing member reads as null here and below, which equals neither 2 nor the request id and
    // is not a string, so absence fails the same test as a wrong value.
    if (json.value("schema_version", Ordered()) != 2) {
        return std::unexpected("schema_version is not 2");
    }
    static const std::string categories[] = {"bug", "idea", "question"};
    const auto category = json.value("category", Ordered());
    if (!category.is_string() ||
        std::ranges::find(categories, category.get<std::string>()) == std::end(categories)) {
        return std::unexpected("an unknown category");
    }
    if (!json.value("message", Ordered()).is_string()) {
        return std::unexpected("no message");
    }
    if (json.value("request_id", Ordered()) != *id) {
        return std::unexpected("request_id is not the Idempotency-Key");
    }
    auto attachment = declaredAttachment(json);
    if (!attachment) {
        return std::unexpected(attachment.error());
    }
    return AcceptedSubmission{*id, *attachment};
}

} // namespace marlet::standins::feedback
