#pragma once

#include "account/MarletSupabaseAccountError.hpp"
#include "ai/ChatGPTRouteFailure.hpp"
#include "ai/CloudConsent.hpp"
#include "ai/CodexBridgeError.hpp"
#include "common/InterfaceText.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace marlet {

// The gateway's error object ("error": {"code", "retry_after_seconds", "accounted_tokens"}).
struct GatewayError {
    enum class Code {
        validationFailed,
        authenticationRequired,
        authenticationInvalid,
        deviceNotAuthorized,
        inputLimitExceeded,
        contentRejected,
        duplicateRequest,
        operationCancelled,
        operationNotCancellable,
        generationFailed,
        outputLimitExceeded,
        overloaded,
        operationTimedOut,
        apiVersionUnsupported,
        internalError,
    };

    Code code = Code::internalError;
    std::optional<std::int64_t> retryAfterSeconds;
    std::optional<std::int64_t> accountedTokens;

    bool operator==(const GatewayError&) const = default;

    // None for anything but a JSON object whose "error" object holds a known "code".
    static std::optional<GatewayError> parse(std::string_view bytes);
    static std::optional<Code> codeOf(std::string_view rawValue);
    static std::string_view rawValue(Code code);
    static InterfaceText text(Code code);
};

struct AIProviderError {
    enum class Kind { accessRefused, gatewayRefused, missingKey, backendNotConfigured };
    enum class AccessRefusal { signInRequired, keychainUnanswered };

    Kind kind = Kind::backendNotConfigured;
    AccessRefusal refusal = AccessRefusal::signInRequired; // of `accessRefused`
    GatewayError gateway{};                                // of `gatewayRefused`

    static AIProviderError accessRefused(AccessRefusal refusal) { return {Kind::accessRefused, refusal, {}}; }
    static AIProviderError gatewayRefused(GatewayError error) { return {Kind::gatewayRefused, {}, error}; }
    static AIProviderError missingKey() { return {Kind::missingKey, {}, {}}; }
    static AIProviderError backendNotConfigured() { return {Kind::backendNotConfigured, {}, {}}; }

    bool operator==(const AIProviderError& other) const;
    InterfaceText text() const;
};

struct GatewayStreamError {
    enum class Kind { transport, cancelled, invalidResponse };
    Kind kind = Kind::invalidResponse;
    std::string message; // of `transport`: its cause, for the log

    static GatewayStreamError transport(std::string message) { return {Kind::transport, std::move(message)}; }
    static GatewayStreamError cancelled() { return {Kind::cancelled, {}}; }
    static GatewayStreamError invalidResponse() { return {Kind::invalidResponse, {}}; }
    // The transport error of an answer that ended before its last event.
    static GatewayStreamError streamCut();

    bool operator==(const GatewayStreamError&) const = default;
    InterfaceText text() const;
};

// Whatever a cloud AI call can end with, on either route; the account's own errors pass through
// unchanged. A cancelled call ends with `GatewayStreamError::cancelled` on both routes.
using AIError = std::variant<AIProviderError, GatewayStreamError, CloudConsentError,
                             MarletSupabaseAccountError, CodexBridgeError, ChatGPTRoute::Failure>;

// The sentence the person reads: what happened and what they can do, in the interface language each
// time it is read. An account failure reads in the account's own words.
InterfaceText errorText(const AIError& error);

} // namespace marlet
