#pragma once

#include "ai/AIPromptText.hpp"
#include "ai/ChatGPTRoute.hpp"
#include "ai/GatewayStream.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "common/InterfaceText.hpp"
#include "platform/foundation/Json.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace marlet {

// The two AI routes a quick request goes out on, and whether each can run: the real ones unless a
// test hands others in. A body goes as the reading of secrets left it.
struct QuickRequestRoutes {
    std::function<bool(ScreenCommandRoute)> isReady;
    std::function<InterfaceText(ScreenCommandRoute)> unavailableReason;
    std::function<std::shared_ptr<AICall>(std::string_view path, const ContextHygiene::RedactedPayload& body,
                                          GatewayStream::OnDelta onDelta,
                                          GatewayStream::Completion completion, double timeout)>
        gateway;
    std::function<std::shared_ptr<AICall>(AIOperation operation, const ContextHygiene::RedactedPayload& body,
                                          ChatGPTRoute::OnDelta onDelta, ChatGPTRoute::Completion completion,
                                          double timeout)>
        chatGPT; // delivers on the main queue

    static QuickRequestRoutes live();

    // The gateway streams pieces; callers are handed the reply so far on both routes.
    static GatewayStream::OnDelta replySoFar(ChatGPTRoute::OnDelta onDelta);
    // The gateway's outcome as the answer's JSON, as the ChatGPT route completes.
    static GatewayStream::Completion answerOf(ChatGPTRoute::Completion completion);
    // What a client logs after "Quick Actions API" or "Quick Reply API".
    static std::string_view logSuffix(ScreenCommandRoute route);
    // Whole milliseconds since `start` (uptime seconds), truncated.
    static long long elapsedMilliseconds(double start);
    static double now();
};

} // namespace marlet
