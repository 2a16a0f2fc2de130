#include "accessibility/AccessibilityRelaunchPolicy.hpp"

#include "audio/Recorder.hpp"
#include "dictation/DictationActivity.hpp"
#include "input/DictationKeyPress.hpp"
#include "input/KeyWatchdog.hpp"
#include "meetings/MeetingCapture.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "models/NativePilotModelInstaller.hpp"
#include "models/Updater.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppRelaunch.hpp"

#include <unistd.h>

namespace marlet {
namespace {

bool isCapturing() {
    return isDictationRecording() || Recorder::shared().isRecording() || dictationKeyTimerPending() ||
           OnboardingDictationTrial::isBusy();
}

bool isModelWork() {
    using enum VoiceModelPreparationPhase;
    auto firstRun = FirstRunVoiceModel::shared().phase();
    auto meeting = MeetingModelInstaller::shared().phase();
    return firstRun == downloading || firstRun == verifying || firstRun == loading ||
           NativePilotModelInstaller::shared().isRunning() ||
           meeting == MeetingModelInstaller::Phase::downloading ||
           meeting == MeetingModelInstaller::Phase::verifying;
}

} // namespace

AccessibilityRelaunchPolicy::Decision AccessibilityRelaunchPolicy::decide(const Situation& situation) {
    if (!situation.runsFromAppBundle) {
        return Decision::never("not-an-app-bundle");
    }
    if (!situation.restartEnabled) {
        return Decision::never("switched-off");
    }
    if (situation.sinceLastRelaunch && *situation.sinceLastRelaunch < minimumDistance) {
        return Decision::never("already-relaunched");
    }
    if (situation.updateInProgress) {
        return Decision::never("update-in-progress");
    }
    if (situation.capturing) {
        return Decision::wait("capture");
    }
    if (situation.dictationInFlight) {
        return Decision::wait("dictation-in-flight");
    }
    if (situation.meetingRecording) {
        return Decision::wait("meeting-recording");
    }
    if (situation.modelWork) {
        return Decision::wait("model-work");
    }
    if (situation.tourActive) {
        return Decision::wait("tour");
    }
    return Decision::relaunch();
}

AccessibilityRelaunchPolicy::Situation AccessibilityRelaunchPolicy::currentSituation() {
    auto& defaults = platform::Defaults::standard();
    Situation situation;
    situation.runsFromAppBundle = platform::Bundle::main().bundlePath().extension() == ".app";
    situation.restartEnabled = defaults.boolValue(restartKey).value_or(false);
    if (auto at = defaults.date(relaunchedAtKey)) {
        situation.sinceLastRelaunch = platform::Clock::active().now() - *at;
    }
    situation.tourActive = PermissionsOnboarding::isPresenting();
    situation.capturing = isCapturing();
    situation.dictationInFlight = DictationActivity::isActive();
    situation.meetingRecording = MeetingCapture::shared().isRecording();
    situation.modelWork = isModelWork();
    situation.updateInProgress = Updater::shared().sessionInProgress();
    return situation;
}

bool AccessibilityRelaunchPolicy::relaunch() {
    // Stored first, so that a start that fails also keeps the next relaunch 600 s away.
    (void)platform::Defaults::standard().set(relaunchedAtKey, platform::Clock::active().now());
    bool started = AppRelaunch::relaunch(platform::Bundle::main().bundlePath(), ::getpid(),
                                         std::string(opener), waitingSteps);
    if (started) {
        AppQuit::serviceExit("accessibility was granted while running; restarting once");
    }
    return started;
}

} // namespace marlet
