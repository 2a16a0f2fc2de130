#pragma once

#include "dictation/ModelChoice.hpp"
#include "models/DictationProvisioning.hpp"

namespace marlet::PermissionsOnboarding {

// What `model` still lacks on this Mac before it can dictate: nothing, the streaming weights, its
// Parakeet archive or its Whisper file. Reads the disk and the settings at every call.
DictationProvisioning::Need voiceModelReady(const ModelChoice& model);

// Decides from the first-run milestones whether the tour, the permissions or nothing is shown.
void decideLaunch();
// Opens the onboarding as a preview.
void launchModelCheck();
bool isPresenting();
// Brings an active flow back (the magic scene or the onboarding window); false when none is active.
bool reopen();
// Shows the flow in progress again, or starts it anew; nothing while its magic scene runs.
void resume();
bool isVoiceModelPending();
// Whether the onboarding takes a press of the dictation (or command) key for itself.
bool takesDictationPress(bool isCommand);
// Whether the voice model is not ready for a press; logs why.
bool voiceModelNotReady();

// The flow is active, its window visible and key, and the app active.
bool isKeyWindowActive();
// Whether the onboarding flow runs.
bool isFlowActive();
// A flow is active, its magic scene is not running and its window is absent or hidden.
bool needsResume();
// Whether the first-launch setup steps are in progress (the input tap stands down meanwhile).
bool isFirstLaunchSetupRunning();
// Called at each tap health check while the process is trusted.
void handlePermissionsGranted();
// Whether the keyboard tap is live now.
void handlePracticeKey(bool tapLive);

} // namespace marlet::PermissionsOnboarding
