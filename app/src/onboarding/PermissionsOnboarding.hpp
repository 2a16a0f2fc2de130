#pragma once

namespace marlet::PermissionsOnboarding {

// Decides from the first-run milestones whether the tour, the permissions or nothing is shown.
void decideLaunch();
// Opens the onboarding as a preview.
void launchModelCheck();
bool isPresenting();
bool isVoiceModelPending();

} // namespace marlet::PermissionsOnboarding
