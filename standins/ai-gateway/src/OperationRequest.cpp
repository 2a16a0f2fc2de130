#include "standins/ai-gateway/src/OperationRequest.hpp"

#include <cctype>
#include <nlohmann/json.hpp>

namespace marlet::standins::gateway {
namespace {

bool isCanonicalUUID(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
        if (dash ? text[at] != '-' : !std::isxdigit(static_cast<unsigned char>(text[at]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> OperationRequest::fault(const Headers& headers, const std::string& body) {
    auto header = [&](const char* name) { return headerValue(headers, name); };
    const std::string authorization = header("Authorization");
    if (!authorization.starts_with("Bearer ") || authorization.size() == 7) {
        return "Authorization is not a bearer token";
    }
    if (header("apikey").empty()) {
        return "no apikey";
    }
    if (!isCanonicalUUID(header("Idempotency-Key"))) {
        return "Idempotency-Key is not a UUID";
    }
    if (header("Content-Type") != "application/json") {
        return "Content-Type is not application/json";
    }
    if (header("Accept") != "text/event-stream") {
        return "Accept is not text/event-stream";
    }
    if (header("x-region") != "eu-west-1") {
        return "x-region is not eu-west-1";
    }
    if (!nlohmann::json::parse(body, nullptr, false).is_object()) {
        return "the body is not a JSON object";
    }
    return std::nullopt;
}

} // namespace marlet::standins::gateway
