// The live effects of the input tap. Whether the app is busy asks the dictation keys, dictation,
// delivery and meetings, and the onboarding hears how the tap is doing, so they are wired here at
// the top, where every area may be called; the tap stays below them.
#include "audio/Recorder.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "dictationkeys/KeyWatchdog.hpp"
#include "input/tap/InputTap.hpp"
#include "meetings/MeetingCapture.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"

namespace marlet {

InputTapEffects InputTapEffects::live() {
    return InputTapEffects{
        .isBusy =
            [] {
                return isDictationRecording() || Recorder::shared().isRecording() || pendingCaptureTail() ||
                       DictationActivity::isActive() || MeetingCapture::shared().isRecording();
            },
        .pendingReturnCount = NativeLiveTypingReceipt::waitingCount,
        .isFirstLaunchSetupRunning = [] { return PermissionsOnboarding::shared().holdsEventTap(); },
        .permissionsGranted = [] { PermissionsOnboarding::shared().closeWhenPermissionsGranted(); },
        .tapLive = [](bool live) { PermissionsOnboarding::shared().handlePracticeKey(live); },
        .onboardingHoldsKeys =
            [] {
                return PermissionsOnboarding::shared().activeFlow() ||
                       OnboardingDictationTrial::shared().isCapturing();
            },
        .disarmKeyWatchdogForLiveTyping = disableKeyWatchdogForLiveTyping,
    };
}

} // namespace marlet
