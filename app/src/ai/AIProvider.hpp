#pragma once

#include "ai/AIErrors.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "common/InterfaceText.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

enum class AIKeySource { personal, bundled, none };

// The gateway request: signed with the account's token, built anew for each operation. No state.
namespace AIProvider {

inline constexpr std::string_view region = "eu-west-1";

using RequestResult = std::expected<platform::Http::Request, AIError>;
using RequestCompletion = std::function<void(RequestResult)>;

std::string makeIdempotencyKey();
// The body as compact JSON, as the reading of secrets left it (ContextHygiene, off the main thread).
std::expected<std::string, GatewayStreamError> encodeBody(const ContextHygiene::RedactedPayload& body);
// Answers exactly once: at once for an early failure or a still valid token, else on the thread that
// answers the token.
void makeRequest(std::string_view operationPath, const ContextHygiene::RedactedPayload& body,
                 const std::string& idempotencyKey, double timeout, RequestCompletion completion,
                 platform::Defaults& defaults = platform::Defaults::standard());
platform::Http::Request gatewayURLRequest(const std::string& url, const std::string& accessToken,
                                          const std::string& publishableKey,
                                          const std::string& idempotencyKey, double timeout);

// Which key a key-based route would use: the person's (read by `personalKey`), else the build's.
std::optional<std::string> key(const std::function<std::optional<std::string>()>& personalKey);
AIKeySource keySource(const std::function<std::optional<std::string>()>& personalKey);

bool isReady(ScreenCommandRoute route);
InterfaceText unavailableReason(ScreenCommandRoute route);

} // namespace AIProvider
} // namespace marlet
