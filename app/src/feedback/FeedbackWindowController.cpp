#include "feedback/FeedbackWindowController.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

FeedbackWindowController& FeedbackWindowController::shared() {
    return platform::Platform::current().shared<FeedbackWindowController>();
}

// Least body: the feedback window is not built yet; without an endpoint it would stay hidden anyway.
void FeedbackWindowController::show() {
    Log::write("feedback: window is hidden because the stable build has no endpoint");
}

} // namespace marlet
