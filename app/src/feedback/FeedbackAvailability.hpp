#pragma once

namespace marlet::FeedbackAvailability {

// Whether a feedback endpoint is configured (environment or Info dictionary) or the build is the
// local build; decides the status menu's feedback item.
bool isAvailable();

} // namespace marlet::FeedbackAvailability
