// The live operations of the accessibility grant tracker and of its relaunch step. They ask the
// whole app whether it is busy and quit it, so they are wired here at the top, where every area may
// be called; the tracker stays below them, and a test gives it its own operations.
#include "accessibility/AccessibilityGrant.hpp"
#include "accessibility/AccessibilityQueues.hpp"
#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/KeyWatchdog.hpp"
#include "meetings/MeetingCapture.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "models/NativePilotModelInstaller.hpp"
#include "models/Updater.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/DistributedNotifications.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "shell/AppQuit.hpp"
#include "shell/AppRelaunch.hpp"

#include <unistd.h>

namespace marlet {
namespace {

using App = AccessibilityGrant::App;

std::vector<App> liveRunningApplications() {
    auto& workspace = platform::Desktop::current().workspace();
    auto frontmost = workspace.frontmostApplication();
    std::vector<App> apps;
    for (const auto& running : workspace.runningApplications()) {
        if (running.isTerminated || running.pid == ::getpid() ||
            running.activationPolicy == platform::ActivationPolicy::prohibited) {
            continue;
        }
        App::Kind kind = frontmost && frontmost->pid == running.pid ? App::Kind::frontmost
                         : running.activationPolicy == platform::ActivationPolicy::regular
                             ? App::Kind::regular
                             : App::Kind::accessory;
        apps.push_back(App{running.pid, running.localizedName.value_or("pid " + std::to_string(running.pid)),
                           running.launchDate, kind});
    }
    return apps;
}

// The cheap request of a probe: the error code of asking the application whether it is frontmost.
std::int32_t probeOne(const App& app) {
    auto& accessibility = platform::Desktop::current().accessibility();
    auto element = accessibility.applicationElement(app.pid);
    accessibility.setMessagingTimeout(element, AccessibilityGrant::probeTimeout);
    auto answer = accessibility.copyAttributeValue(element, "AXFrontmost");
    return answer ? 0 : platform::code(answer.error());
}

void liveProbe(std::vector<App> apps, std::function<void(AccessibilityGrant::ProbeRound)> completion) {
    auto& queue =
        AccessibilityQueues::serial(AccessibilityGrant::probeQueueLabel, platform::QualityOfService::utility);
    queue.async([apps = std::move(apps), completion = std::move(completion)] {
        auto round = AccessibilityGrant::runProbeRound(
            apps, [] { return platform::Clock::active().uptime(); },
            [] {
                return AccessibilityGrant::isTrustedCached() &&
                       platform::Desktop::current().accessibility().isProcessTrusted();
            },
            probeOne);
        platform::DispatchQueue::main().async([completion, round] { completion(round); });
    });
}

bool isCapturing() {
    return isDictationRecording() || Recorder::shared().isRecording() || dictationKeyTimerPending() ||
           OnboardingDictationTrial::shared().isBusy();
}

bool isModelWork() {
    using enum VoiceModelPreparationPhase;
    auto firstRun = FirstRunVoiceModel::shared().phase();
    return firstRun == downloading || firstRun == verifying || firstRun == loading ||
           NativePilotModelInstaller::shared().isRunning() || MeetingModelInstaller::shared().isBusy();
}

} // namespace

AccessibilityGrant::Effects AccessibilityGrant::Effects::live() {
    return Effects{
        .uptime = [] { return platform::Clock::active().uptime(); },
        .wallClock = [] { return platform::Clock::active().now(); },
        .trusted = [] { return platform::Desktop::current().accessibility().isProcessTrusted(); },
        .recheckPostEnabled =
            [] { return platform::Defaults::standard().boolValue(recheckPostKey).value_or(true); },
        .postRecheck =
            [] {
                if (auto posted = platform::DistributedNotifications::shared().post(recheckNotification);
                    !posted) {
                    Log::write("accessibility: the recheck notice was not delivered: " +
                               posted.error().message());
                }
            },
        .runningApplications = liveRunningApplications,
        .probe = liveProbe,
        .schedule =
            [](double seconds, std::function<void()> action) {
                platform::DispatchQueue::main().asyncAfter(seconds, action);
            },
        .situation = AccessibilityRelaunchPolicy::currentSituation,
        .relaunch = AccessibilityRelaunchPolicy::relaunch,
        .log = [](std::string_view line) { Log::write(line); },
    };
}

AccessibilityRelaunchPolicy::Situation AccessibilityRelaunchPolicy::currentSituation() {
    auto& defaults = platform::Defaults::standard();
    Situation situation;
    situation.runsFromAppBundle = platform::Bundle::main().bundlePath().extension() == ".app";
    situation.restartEnabled = defaults.boolValue(restartKey).value_or(false);
    if (auto at = defaults.date(relaunchedAtKey)) {
        situation.sinceLastRelaunch = platform::Clock::active().now() - *at;
    }
    situation.tourActive = PermissionsOnboarding::shared().isPresenting();
    situation.capturing = isCapturing();
    situation.dictationInFlight = DictationActivity::isActive();
    situation.meetingRecording = MeetingCapture::shared().isRecording();
    situation.modelWork = isModelWork();
    situation.updateInProgress = Updater::shared().updateInProgress();
    return situation;
}

void AccessibilityRelaunchPolicy::relaunch(std::function<void(bool cameUp)> told) {
    // Stored first, so that a start that fails also keeps the next relaunch 600 s away.
    (void)platform::Defaults::standard().set(relaunchedAtKey, platform::Clock::active().now());
    AppRelaunch::start(platform::Bundle::main().bundlePath(), ::getpid(), AppRelaunch::waitSteps,
                       AppRelaunch::thisProgram, [told = std::move(told)](bool cameUp) {
                           if (cameUp) {
                               AppQuit::serviceExit(
                                   "accessibility was granted while running; restarting once");
                           }
                           told(cameUp);
                       });
}

} // namespace marlet
