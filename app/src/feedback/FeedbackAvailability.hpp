#pragma once

namespace marlet::FeedbackAvailability {

// Whether feedback is offered: an endpoint resolves from the environment and the main bundle's Info
// dictionary, or the build is the local one. Read afresh on every call; main thread.
bool isAvailable();

} // namespace marlet::FeedbackAvailability
