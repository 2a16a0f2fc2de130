#pragma once

#include "ai/AIErrors.hpp"
#include "ai/AIPromptText.hpp"
#include "ai/GatewayStream.hpp"
#include "platform/foundation/Json.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace marlet {

namespace platform {
class DispatchQueue;
}

// An operation run through the person's ChatGPT: the answer comes shaped as the gateway's result.
namespace ChatGPTRoute {

using Outcome = std::expected<platform::Json, AIError>;
// The reply so far, each time it grows.
using OnDelta = std::function<void(const std::string&)>;
using Completion = std::function<void(Outcome)>;

// Whether the person's AI route is their own ChatGPT.
bool isSelected();

// The completion comes once: the route's own refusals and the answer on `callbackQueue`, a refusal
// of the Codex client (consent, no `codex`) before this returns. None is returned when nothing
// started. The partial text reaches only a quick reply.
std::shared_ptr<AICall> perform(AIOperation operation, const ContextHygiene::RedactedPayload& body,
                                platform::DispatchQueue& callbackQueue, OnDelta onDelta,
                                Completion completion, double timeout);

} // namespace ChatGPTRoute
} // namespace marlet
