#include "onboarding/PermissionsOnboarding.hpp"

#include "common/Log.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "recognition/ServerManager.hpp"

namespace marlet::PermissionsOnboarding {

DictationProvisioning::Need voiceModelReady(const ModelChoice& model) {
    const bool sherpa = model.engine == ASREngine::sherpa;
    const bool onDisk = ServerManager::shared().isDownloaded(model);
    const NativePilotAssetReadiness streaming = NativePilotAssets::readiness();
    return DictationProvisioning::need({
        .sherpaEngine = sherpa,
        .streamingModelReady = streaming == NativePilotAssetReadiness::ready,
        .sherpaFilesOnDisk = sherpa && onDisk,
        .whisperFileOnDisk = !sherpa && onDisk,
        .runtimeInBundle = streaming != NativePilotAssetReadiness::runtimeMissing,
        .sherpaFinalPass = DictationFinalRoute::sherpaFinalPass(),
    });
}

// Least body: the onboarding has no window yet: nothing is shown (a preview asked for is only
// logged), no first-run model is prepared, no setup runs and nothing waits for the keyboard tap.
void decideLaunch() {}
// Least body: without its window the onboarding takes no press, and without a first-run model the
// voice model never holds a press back.
bool takesDictationPress(bool) {
    return false;
}
bool voiceModelNotReady() {
    return false;
}
void launchModelCheck() {
    Log::write("onboarding: preview requested; the onboarding window is not built yet");
}
bool isPresenting() {
    return false;
}
bool reopen() {
    return false;
}
bool isVoiceModelPending() {
    return FirstRunVoiceModel::shared().isPending();
}
bool isKeyWindowActive() {
    return false;
}
bool isFlowActive() {
    return false;
}
// Least body: without the onboarding window no flow is ever active, so none waits to be resumed.
bool needsResume() {
    return false;
}
bool isFirstLaunchSetupRunning() {
    return false;
}
// Least body: without the onboarding window there is no flow to show or start.
void resume() {}
void handlePermissionsGranted() {}
void handlePracticeKey(bool) {}

} // namespace marlet::PermissionsOnboarding
