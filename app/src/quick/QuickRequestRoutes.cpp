/*
 * Fills the replaceable route functions with the real gateway and ChatGPT calls, and evens out how
 * the two report back. Callers write callbacks in the ChatGPT route's form; replySoFar and
 * answerOf wrap them for the gateway.
 */
#include "quick/QuickRequestRoutes.hpp"

#include "ai/AIProvider.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

// The values are matched to the struct's fields by position, so their order must follow the
// declaration.
QuickRequestRoutes QuickRequestRoutes::live() {
    return {
        AIProvider::isReady,
        AIProvider::unavailableReason,
        GatewayStream::start,
        [](AIOperation operation, const ContextHygiene::RedactedPayload& body, ChatGPTRoute::OnDelta onDelta,
           ChatGPTRoute::Completion completion, double timeout) {
            return ChatGPTRoute::perform(operation, body, platform::DispatchQueue::main(), std::move(onDelta),
                                         std::move(completion), timeout);
        },
    };
}

// The buffer is shared because std::function may copy the closure, and the copies must extend one
// reply: "Hel" and "lo" arrive as "Hel", then "Hello". An empty callback stays empty instead of
// being wrapped.
GatewayStream::OnDelta QuickRequestRoutes::replySoFar(ChatGPTRoute::OnDelta onDelta) {
    if (!onDelta) {
        return nullptr;
    }
    // One call's pieces, all on the main queue.
    return [onDelta = std::move(onDelta), reply = std::make_shared<std::string>()](const std::string& piece) {
        *reply += piece;
        onDelta(*reply);
    };
}

GatewayStream::Completion QuickRequestRoutes::answerOf(ChatGPTRoute::Completion completion) {
    return [completion = std::move(completion)](GatewayOutcome outcome) {
        if (!outcome) {
            completion(std::unexpected(outcome.error()));
        } else {
            completion(std::move(outcome->result));
        }
    };
}

std::string_view QuickRequestRoutes::logSuffix(ScreenCommandRoute route) {
    return route == ScreenCommandRoute::personalCodex ? " via ChatGPT" : "";
}

double QuickRequestRoutes::now() {
    return platform::Platform::current().clock().uptime();
}

long long QuickRequestRoutes::elapsedMilliseconds(double start) {
    // 1.2345 seconds gives 1234.
    return static_cast<long long>((now() - start) * 1000);
}

} // namespace marlet
