#include "ai/ChatGPTRoute.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::ChatGPTRoute {

// Least body: the Codex bridge is not built, so no turn starts and the completion hears that Codex
// was not found.
std::shared_ptr<AICall> perform(AIOperation, const platform::Json&, platform::DispatchQueue& callbackQueue,
                                OnDelta, Completion completion, double) {
    callbackQueue.async([completion = std::move(completion)] {
        completion(std::unexpected(AIError(CodexBridgeError::executableNotFound())));
    });
    return nullptr;
}

} // namespace marlet::ChatGPTRoute
