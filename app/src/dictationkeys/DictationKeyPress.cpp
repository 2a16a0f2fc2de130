#include "dictationkeys/DictationKeyPress.hpp"

#include "accessibility/FocusSnapshot.hpp"
#include "audio/DictationAudioDucking.hpp"
#include "audio/DictationStorage.hpp"
#include "audio/EarlyCapture.hpp"
#include "audio/MicInputLevel.hpp"
#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictation/DictationPause.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "dictation/DictationTiming.hpp"
#include "dictation/EngineIdle.hpp"
#include "dictationkeys/DictationIndicator.hpp"
#include "dictationkeys/DictationKeyOnboarding.hpp"
#include "dictationkeys/DictationKeyRelease.hpp"
#include "dictationkeys/DictationKeyState.hpp"
#include "dictationkeys/KeyWatchdog.hpp"
#include "input/DictationInputMode.hpp"
#include "input/InputRouter.hpp"
#include "input/MarletKeyboardOwner.hpp"
#include "input/PendingHotkeyRelease.hpp"
#include "input/SecureInput.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/tap/EventTaps.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/ReplyTarget.hpp"

#include <cstdio>

namespace marlet {
namespace {

using TriggerReason = DictationTriggerOutcome::Reason;
using Indicator = DictationIndicator::State;

constexpr std::string_view unclaimedReason = "the press did not start a recording";

DictationKeyState& keyState() {
    return DictationKeyState::current();
}

void post(std::function<void()> block) {
    platform::DispatchQueue::main().async(std::move(block));
}

// How the recording of a started press began, for its trigger line.
std::optional<DictationTrigger::CaptureStart> captureStart() {
    const auto& recorder = Recorder::shared();
    if (!recorder.startTime()) {
        return std::nullopt;
    }
    return DictationTrigger::CaptureStart{*recorder.startTime(), recorder.hasTapPress()};
}

// `handledAt`: when the key-down handler began with the press.
void recordOutcome(const DictationTriggerPress& press, DictationTriggerOutcome outcome,
                   platform::Date handledAt) {
    EarlyCapture::shared().cancel(unclaimedReason);
    DictationTrigger::recordPress(press, outcome, handledAt, platform::Clock::active().now(),
                                  outcome.kind == DictationTriggerOutcome::Kind::started ? captureStart()
                                                                                         : std::nullopt);
}

void refuse(const DictationTriggerPress& press, TriggerReason reason, platform::Date handledAt) {
    recordOutcome(press, DictationTriggerOutcome::refused(reason), handledAt);
}

// What becomes of a press that starts no recording, checked in this order; none when it may start one.
std::optional<DictationTriggerOutcome>
outcomeWithoutRecording(bool isCommand, const std::optional<ShortcutBinding>& binding) {
    using Outcome = DictationTriggerOutcome;
    if (keyState().isDictationRecording) {
        return Outcome::refused(TriggerReason::alreadyRecording);
    }
    if (DictationStorage::isBelowReserve()) {
        DictationStorage::presentLowDiskDialogOnce();
        return Outcome::refused(TriggerReason::storageLow);
    }
    DictationStartTiming::shared().start(platform::Clock::active().now());
    if (MarletRuntimeSafety::peerRuntimeActive()) {
        Log::write("voice input ignored while another Marlet runtime owns an active key tap");
        return Outcome::refused(TriggerReason::runtimePeer);
    }
    const auto& onboarding = dictationKeyOnboarding();
    if (onboarding.handleDictationPress(isCommand, binding)) {
        return onboarding.practiceCapturing() ? Outcome{Outcome::Kind::onboardingTrial}
                                              : Outcome::refused(TriggerReason::onboarding);
    }
    if (onboarding.handleEarlyPress()) {
        return Outcome::refused(TriggerReason::modelNotReady);
    }
    if (DictationPause::isPaused()) {
        Log::write("press ignored: dictation is paused, " +
                   std::to_string(DictationPause::remainingMinutes()) + " min left");
        return Outcome::refused(TriggerReason::paused);
    }
    runPendingCaptureTail();
    if (isFocusedFieldSecure()) {
        Log::write("press ignored: password field, recording does not start (HC-02)");
        return Outcome::refused(TriggerReason::passwordField);
    }
    return std::nullopt;
}

void clearTargets() {
    auto& state = keyState();
    state.isCommandRecording = false;
    state.recordingTargetApp.reset();
    state.recordingReplyTarget.reset();
}

std::string frontmostName() {
    auto app = platform::Desktop::current().workspace().frontmostApplication();
    return app && app->localizedName ? *app->localizedName : "?";
}

// The worker client streams the dictation's capture file while it grows.
void beginLiveSession(Recorder& recorder, bool isCommand, const std::optional<ShortcutBinding>& shortcut) {
    auto& state = keyState();
    if (state.focusRequest) {
        state.focusRequest->stopPreparing();
        state.focusRequest.reset();
    }
    if (isCommand || !recorder.activeURL()) {
        DictationStartTiming::shared().mark("live-pilot");
        EngineIdle::prepareForDictation();
        return;
    }
    const std::string file = recorder.activeURL()->string();
    state.focusRequest =
        DictationFocusRequest::begin(shortcut, [file](std::shared_ptr<NativeLiveTypingTarget> target) {
            const auto& request = keyState().focusRequest;
            if (request && Recorder::shared().activeURL() == std::filesystem::path(file)) {
                NativePilot::shared().attachDeferredTarget(target, file);
            }
        });
    const double startUptime =
        platform::Clock::active().uptime() - (platform::Clock::active().now() - *recorder.startTime());
    const bool streaming = NativePilot::shared().beginSession(
        file, {.deferredTarget = state.focusRequest != nullptr, .startUptime = startUptime, .useNow = false});
    DictationStartTiming::shared().mark("live-pilot");
    if (!streaming) {
        EngineIdle::prepareForDictation();
    }
}

std::string startLine(bool isCommand, const std::string& appName, const Recorder& recorder) {
    std::string line = "=== recording start ===";
    if (isCommand) {
        const HotkeyDef command = commandHotkey();
        line += " (command, " + (command.binding ? command.displayName() : std::string("?")) + ")";
    }
    const auto& input = recorder.lastStartedInput();
    return line + " → " + appName + " · input: " + (input ? input->description() : "unresolved");
}

std::optional<ShortcutBinding> timerBinding(bool isCommand, const std::optional<ShortcutBinding>& binding) {
    if (keyState().recordingToggleMode) {
        return std::nullopt;
    }
    return binding ? binding : (isCommand ? commandHotkey().binding : dictationHotkey().binding);
}

void startRecording(bool isCommand, const std::optional<ShortcutBinding>& binding, int modeOverride,
                    const DictationTriggerPress& press, platform::Date handledAt) {
    auto& state = keyState();
    state.isCommandRecording = isCommand;
    state.recordingTargetApp = DictationContext::frontmost();
    state.recordingReplyTarget = ReplyTarget::captureFrontmost();
    if (const auto& app = state.recordingTargetApp) {
        Log::write("app: " + app->appName + " [" + app->bundleID + "]");
    }
    setDictationRecording(true);
    MarletRuntimeSafety::advancePressGeneration();
    state.recordingToggleMode =
        !isCommand && (modeOverride == 1 ||
                       (modeOverride == 2 && DictationInputMode::current() == DictationInputMode::toggle));
    InputRouter::shared().tell(InputRouter::Notice::dictationStarted);
    auto& recorder = Recorder::shared();
    if (!recorder.start(abandonLostRecording, storageStop, &EarlyCapture::shared())) {
        setDictationRecording(false);
        clearTargets();
        Log::write("⚠ RECORDING DID NOT START: the microphone recorder rejected both attempts");
        DictationIndicator::show(Indicator::errorFlash);
        refuse(press, TriggerReason::microphone, handledAt);
        return;
    }
    EngineIdle::touchDictation();
    DictationStartTiming::shared().mark("mic-started");
    beginLiveSession(recorder, isCommand, binding ? binding : dictationHotkey().binding);
    DictationAudioDucking::begin();
    MicInputLevel::raiseIfNeeded(MicInputLevel::Trigger::dictationStart, recorder.lastStartedInput());
    const std::string appName =
        state.recordingTargetApp ? state.recordingTargetApp->appName : frontmostName();
    DictationIndicator::show(isCommand ? Indicator::commandListening : Indicator::listening, isCommand,
                             appName);
    DictationStartTiming::shared().mark("glow");
    Log::write(startLine(isCommand, appName, recorder));
    state.activityToken = DictationActivity::begin();
    MainStallWatch::scheduleTick(true);
    armDictationKeyTimer(timerBinding(isCommand, binding));
    DictationStartTiming::shared().mark("main-free");
    recordOutcome(press, DictationTriggerOutcome::started(), handledAt);
}

bool canUseGlobalInput() {
    return MarletRuntimeSafety::allowsGlobalInput(MarletRuntimeSafety::isQuickActionsSmoke(),
                                                  MarletRuntimeSafety::peerRuntimeActive());
}

// The capture the gesture began with is still the recording's.
bool gestureOwnsRecording() {
    const auto& state = keyState();
    const auto& active = Recorder::shared().activeURL();
    return state.isDictationRecording && !state.isCommandRecording && active && state.gestureCaptureURL &&
           *active == *state.gestureCaptureURL;
}

void startGestureCapture(const DictationTriggerPress& press, const ShortcutBinding& binding) {
    if (keyState().isDictationRecording) {
        DictationTrigger::recordPress(press,
                                      DictationTriggerOutcome::refused(TriggerReason::alreadyRecording),
                                      std::nullopt, platform::Clock::active().now());
        return;
    }
    handleDictationKeyDown(false, binding, 1, press);
    keyState().gestureCaptureURL = Recorder::shared().activeURL();
    if (keyState().isDictationRecording) {
        armDictationKeyTimer(binding);
    }
}

void gestureRelease(DictationPressGesture::Action action, const std::string& held, platform::Date at) {
    if (!gestureOwnsRecording()) {
        return;
    }
    if (action == DictationPressGesture::Action::stop) {
        DictationTiming::shared().keyUp(at);
        handleDictationKeyUp();
        return;
    }
    cancelDictationKeyTimer();
    Log::write("dictation keyboard: short release latched the current capture" +
               (held.empty() ? std::string() : " (" + held + ")"));
}

void doubleTapDrop() {
    if (!gestureOwnsRecording()) {
        return;
    }
    const auto& claimed = Recorder::shared().claimedAt();
    const double age = claimed ? platform::Clock::active().now() - *claimed : 0;
    if (doubleTapDiscards(age)) {
        handleDictationKeyUp(std::nullopt, true);
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line,
                  "dictation keyboard: double tap refused, the capture is %.1f s old - ordinary stop", age);
    Log::write(line);
    handleDictationKeyUp();
}

} // namespace

bool isDictationRecording() {
    return keyState().isDictationRecording;
}

void setDictationRecording(bool recording) {
    keyState().isDictationRecording = recording;
    EarlyCapture::shared().setRecording(recording);
}

bool isCommandRecording() {
    return keyState().isCommandRecording;
}

void beginPracticeCapture() {
    setDictationRecording(true);
    keyState().recordingToggleMode = true;
    keyState().isCommandRecording = false;
}

bool recordingToggleMode() {
    return keyState().recordingToggleMode;
}

DictationPressGesture& dictationPressGesture() {
    return keyState().gesture;
}

void resetDictationPressGesture() {
    auto& state = keyState();
    if (state.keyboardScope.takeTrial()) {
        state.gesture = DictationPressGesture{};
        state.gestureCaptureURL.reset();
    }
}

bool isFocusedFieldSecure() {
    auto reading = FocusSnapshot::shared().current();
    return reading && reading->isSecureField() == true;
}

void handleDictationKeyDown(bool isCommand, const std::optional<ShortcutBinding>& binding, int modeOverride,
                            const DictationTriggerPress& press) {
    const platform::Date handledAt = platform::Clock::active().now();
    if (auto outcome = outcomeWithoutRecording(isCommand, binding)) {
        recordOutcome(press, *outcome, handledAt);
        return;
    }
    if (SecureInput::isOn()) {
        Log::write(
            "secure input active - recording runs, paste will be decided by the field under the caret");
    }
    startRecording(isCommand, binding, modeOverride, press, handledAt);
}

bool handleShortcutKeyDown(platform::EventType type, const platform::Event& event) {
    if (type != platform::EventType::keyDown || ShortcutRecorderSession::isActive() ||
        MarletKeyboardOwner::ownsKeyboardNow() || SyntheticEventMarker::isOwnEvent(event) ||
        !canUseGlobalInput()) {
        return false;
    }
    const std::int64_t keyCode = event.keyCode();
    auto& pending = PendingHotkeyRelease::shared();
    if (pending.holds(keyCode)) {
        return true;
    }
    if (event.isAutorepeat()) {
        return false;
    }
    using Kind = PendingHotkeyRelease::Kind;
    const HotkeyDef dictation = dictationHotkey();
    const HotkeyDef command = commandHotkey();
    const HotkeyDef polish = polishHotkey();
    const auto matches = [&](const HotkeyDef& hotkey) {
        return hotkey.binding && hotkey.binding->matches(keyCode, event.flags);
    };
    const platform::Date at = platform::Clock::active().now();
    if (matches(dictation)) {
        pending.record(keyCode, Kind::dictation);
        const auto& state = keyState();
        const bool toggle = state.isDictationRecording
                                ? state.recordingToggleMode
                                : DictationInputMode::current() == DictationInputMode::toggle ||
                                      dictationKeyOnboarding().windowKeyAndActive();
        const auto mode = toggle ? DictationInputMode::toggle : DictationInputMode::hold;
        auto press = DictationTriggerPress::fromEvent(DictationTriggerPress::Route::dictationChord, mode,
                                                      event, at, true);
        if (toggle) {
            handleGestureKeyDown(*dictation.binding, at, false, press);
        } else {
            DictationStartTiming::shared().begin(at);
            post([binding = dictation.binding, press] { handleDictationKeyDown(false, binding, 2, press); });
        }
    } else if (matches(command)) {
        pending.record(keyCode, Kind::command);
        auto press = DictationTriggerPress::fromEvent(DictationTriggerPress::Route::commandChord,
                                                      DictationInputMode::hold, event, at, true);
        DictationStartTiming::shared().begin(at);
        post([binding = command.binding, press] { handleDictationKeyDown(true, binding, 2, press); });
    } else if (isPolishEnabled() && matches(polish)) {
        pending.record(keyCode, Kind::polish);
        post([] { InputRouter::shared().tell(InputRouter::Notice::polishChordPressed); });
    } else {
        return false;
    }
    return true;
}

void handleGestureKeyDown(const ShortcutBinding& binding, platform::Date at, bool otherModifiers,
                          const DictationTriggerPress& press) {
    auto& state = keyState();
    const bool recording = state.isDictationRecording;
    const auto& onboarding = dictationKeyOnboarding();
    if (state.keyboardScope.update(recording, onboarding.practiceCapturing(),
                                   onboarding.windowKeyAndActive())) {
        state.gesture = DictationPressGesture{};
        state.gestureCaptureURL.reset();
    }
    DictationStartTiming::shared().begin(at);
    const bool starts =
        state.gesture.keyDown(recording, otherModifiers, !state.keyboardScope.isTrial, at.sinceReference);
    if (recording) {
        state.gestureCaptureURL = Recorder::shared().activeURL();
    }
    if (starts) {
        post([press, binding] { startGestureCapture(press, binding); });
    } else if (!recording) {
        DictationTrigger::recordPress(press,
                                      DictationTriggerOutcome::refused(otherModifiers
                                                                           ? TriggerReason::otherModifiers
                                                                           : TriggerReason::gesture),
                                      std::nullopt, platform::Clock::active().now());
    }
}

void handleGestureKeyUp(std::int64_t keyCode, platform::Date at) {
    const std::string held = DictationTrigger::describeHold(keyCode, at).value_or("");
    using Action = DictationPressGesture::Action;
    switch (const Action action = keyState().gesture.keyUp(at.sinceReference)) {
    case Action::ignore:
    case Action::start:
        return;
    case Action::drop:
        post(doubleTapDrop);
        return;
    case Action::latch:
    case Action::stop:
        post([action, held, at] { gestureRelease(action, held, at); });
        return;
    }
}

} // namespace marlet
