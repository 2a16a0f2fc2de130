#include "feedback/FeedbackAvailability.hpp"

namespace marlet::FeedbackAvailability {

// Least body: feedback is not built yet, so no endpoint is ever configured.
bool isAvailable() {
    return false;
}

} // namespace marlet::FeedbackAvailability
