#include "feedback/FeedbackWindowController.hpp"

#include "common/Log.hpp"
#include "feedback/FeedbackAvailability.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

FeedbackWindowController& FeedbackWindowController::shared() {
    return platform::Platform::current().shared<FeedbackWindowController>();
}

void FeedbackWindowController::show() {
    if (!FeedbackAvailability::isAvailable()) {
        Log::write("feedback: window is hidden because the stable build has no endpoint");
        return;
    }
    // Least body: the feedback window and its sheet are not built yet, so an endpoint opens nothing
    // either.
}

} // namespace marlet
