/*
 * Runs one AI operation through the Codex client. perform() builds a plan from the prompt
 * catalogue and the payload, gives it to the client, and shapes the raw answer with the same plan
 * and catalogue before the caller sees it. A request that cannot be built is refused on the
 * callback queue and does not reach the client.
 */
#include "ai/ChatGPTRoute.hpp"

#include "ai/AIPromptPlan.hpp"
#include "ai/CodexAppServerClient.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "common/Log.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::ChatGPTRoute {

bool isSelected() {
    return ScreenCommandRouteStore::isPersonalCodex();
}

std::shared_ptr<AICall> perform(AIOperation operation, const ContextHygiene::RedactedPayload& body,
                                platform::DispatchQueue& callbackQueue, OnDelta onDelta,
                                Completion completion, double timeout) {
    // Moves `completion` out, so it may be called once at most and only on a path that then
    // returns; the answer handler below takes the same object.
    const auto refuse = [&](Failure::Kind kind) {
        callbackQueue.async([completion = std::move(completion), kind] {
            completion(std::unexpected(AIError(Failure{kind})));
        });
    };
    auto catalogue = AIPromptText::shared();
    if (!catalogue) {
        refuse(Failure::Kind::promptsMissing);
        return nullptr;
    }
    const auto operationName = std::string(rawValue(operation));
    auto plan = AIPromptPlan::make(operation, body.payload(), *catalogue);
    if (!plan) {
        Log::write("ChatGPT route: " + operationName + " request not assembled - " +
                   plan.error().description());
        refuse(Failure::Kind::invalidRequest);
        return nullptr;
    }
    // The plan is copied because runPlan still reads it below.
    auto answerHandler = [completion = std::move(completion), plan = *plan, catalogue = std::move(*catalogue),
                          operationName](CodexAppServerClient::Answer answer) {
        if (!answer) {
            completion(std::unexpected(std::move(answer.error())));
            return;
        }
        auto shaped = AIPromptPlan::shapeAnswer(plan, *answer, catalogue);
        if (!shaped) {
            Log::write("ChatGPT route: " + operationName + " answer refused - " +
                       std::string(AIResultShaper::rawValue(shaped.error())));
            // The caller gets one general error; the exact reason for the refusal goes to the log
            // alone.
            completion(std::unexpected(AIError(CodexBridgeError::invalidResponse())));
            return;
        }
        completion(std::move(*shaped));
    };
    // Only a quick reply shows its text while it is written.
    return CodexAppServerClient::shared().runPlan(
        *plan, callbackQueue, operation == AIOperation::quickReply ? std::move(onDelta) : nullptr,
        std::move(answerHandler), timeout);
}

} // namespace marlet::ChatGPTRoute
