/*
 * Ends a dictation or command recording and decides whether its audio is recognised or thrown
 * away. A stop moves the press data out of the shared DictationKeyState into one ReleasedCapture,
 * then measures the recording's length. A long enough capture waits out a short tail on the main
 * queue, is finished by the recorder and goes to the pipeline; the others are dropped at once.
 * Delivery hooks wait in the shared state until the path taken tells them how it ended. Storage
 * stops and releases seen while a peer runtime is active enter through the same stop, while a lost
 * recording has its own teardown.
 */
#include "dictationkeys/DictationKeyRelease.hpp"

#include "audio/AudioRoute.hpp"
#include "audio/DictationAudioDucking.hpp"
#include "audio/DictationStorage.hpp"
#include "audio/EarlyCapture.hpp"
#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "dictation/DictationActivity.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationPipeline.hpp"
#include "dictation/DictationStartTiming.hpp"
#include "dictation/DictationTiming.hpp"
#include "dictationkeys/DictationIndicator.hpp"
#include "dictationkeys/DictationKeyOnboarding.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "dictationkeys/DictationKeyState.hpp"
#include "dictationkeys/KeyWatchdog.hpp"
#include "input/InputRouter.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/ReplyTarget.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace marlet {
namespace {

using End = DictationDeliveryHook::End;
using Escape = DictationEscapeCancel::Outcome;
using Hooks = std::vector<std::shared_ptr<DictationDeliveryHook>>;
using Indicator = DictationIndicator::State;

// Everything a release collected for its capture tail and the pipeline.
struct ReleasedCapture {
    std::shared_ptr<DictationTiming> timing;
    std::optional<DictationContext> targetApp;
    std::optional<ReplyTarget> replyTarget;
    bool isCommand = false;
    std::optional<DictationSubmitIntent> releaseInfo;
    std::shared_ptr<DictationFocusRequest> focusRequest;
    // Empty for a stop without Escape. `historyOnly` still goes through the tail and the pipeline,
    // `discard` drops the capture whatever its length.
    std::optional<Escape> escape;
    std::optional<double> captureEndMark;
    // Set by the first run of finishDictationCapture; a further run returns at once, so one
    // capture is never handed over twice.
    bool ran = false;
};

// Seconds to the microsecond: wall-clock dates carry less than that.
double microseconds(double seconds) {
    // The difference of two large dates carries noise in its last digits: 0.2999999523 becomes 0.3
    // here, which keeps the length test and the logged number from depending on it.
    return std::round(seconds * 1e6) / 1e6;
}

// All the digits a length needs, and no more.
std::string shortest(double seconds) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminating zero, hence the string is built from the range.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return std::string(text, end);
}

// `format` must hold exactly one floating-point conversion. A line over 159 characters is cut off.
std::string oneDecimal(const char* format, double seconds) {
    char line[160];
    std::snprintf(line, sizeof line, format, seconds);
    return line;
}

// Works on its own copy of the list, so a hook that leads to a change of the shared
// `deliveryHooks` does not disturb the loop.
void fire(Hooks hooks, End end) {
    for (const auto& hook : hooks) {
        hook->fire(end);
    }
}

void showIdleOrReset() {
    DictationIndicator::show(ScreenReplyCoordinator::shared().isGenerating() ? Indicator::recognizingReset
                                                                             : Indicator::idle);
}

void markSilence() {
    DictationHistory::record(DictationHistory::silenceMark());
}

void startDictationPipeline(const std::shared_ptr<ReleasedCapture>& capture, const Recorder::HandOver& handed,
                            std::int64_t pressGeneration, Hooks hooks) {
    capture->timing->stage("pause");
    capture->timing->recordEvent("wav-ready", true, platform::Clock::active().uptime());
    // History-only text is still recognised, but `finish` then leaves the indicator alone:
    // scheduleCaptureTail has already set it to idle or reset.
    const bool historyOnly = capture->escape == Escape::historyOnly;
    DictationPipeline::Request request;
    request.recordingURL = handed.url;
    request.timing = capture->timing;
    request.context = capture->targetApp;
    if (capture->replyTarget) {
        request.replyTarget = *capture->replyTarget;
    }
    request.isCommand = capture->isCommand;
    request.submitIntent = capture->releaseInfo;
    request.focusRequest = capture->focusRequest;
    request.historyOnly = historyOnly;
    request.pressGeneration = pressGeneration;
    request.recordedSeconds = capture->captureEndMark;
    // Called with the pipeline's visual result. States other than idle and succeeded leave the
    // indicator as it is, yet the hooks are told `delivered` in each case.
    request.finish = [historyOnly, isCommand = capture->isCommand,
                      hooks = std::move(hooks)](DictationVisualCompletion state) {
        if (!historyOnly && state == DictationVisualCompletion::idle) {
            DictationIndicator::show(Indicator::idle);
        } else if (!historyOnly && state == DictationVisualCompletion::succeeded) {
            DictationIndicator::show(Indicator::succeeded, isCommand);
        }
        fire(hooks, End::delivered);
    };
    DictationPipeline::begin(std::move(request));
}

void finishDictationCapture(const std::shared_ptr<ReleasedCapture>& capture) {
    // The tail can be reached by its timer and by runPendingCaptureTail; only the first arrival
    // does the work.
    if (std::exchange(capture->ran, true)) {
        return;
    }
    auto& state = DictationKeyState::current();
    // From here on a storage stop can no longer join this tail. The hooks taken on the next line
    // include those that joined while it was waiting.
    state.pendingCaptureTail.reset();
    Hooks hooks = std::exchange(state.deliveryHooks, {});
    capture->timing->stage("tail");
    capture->timing->recordEvent("tail", true, platform::Clock::active().uptime());
    // Read before the wait for the file, so the pipeline gets the generation as it stood at the
    // end of the tail, even if it differs once the file is ready.
    const std::int64_t generation = MarletRuntimeSafety::currentPressGeneration();
    auto& recorder = Recorder::shared();
    auto handed = recorder.finishAndHandOver();
    EarlyCapture::shared().setTail(false, 0);
    DictationAudioDucking::restore();
    // Without a file there is nothing to recognise: the loss is marked in the history and the
    // hooks hear `recordingFailed` instead of waiting for a pipeline that never starts.
    if (!handed) {
        capture->timing->logSummary();
        Log::write("⚠ RECORDING LOST: the recorder gave no file, device: " + AudioRoute::defaultInputName());
        markSilence();
        DictationIndicator::show(Indicator::errorFlash);
        fire(hooks, End::recordingFailed);
        return;
    }
    recorder.awaitFinishedFile(handed->url,
                               [capture, handed = *handed, generation, hooks = std::move(hooks)] {
                                   startDictationPipeline(capture, handed, generation, hooks);
                               });
}

// A capture worth recognising: the tail lets the last syllable in, then the pipeline gets the file.
void scheduleCaptureTail(const std::shared_ptr<ReleasedCapture>& capture, double duration) {
    if (capture->isCommand) {
        ScreenReplyCoordinator::shared().cancel();
        InputRouter::shared().tell(InputRouter::Notice::commandRecognizing);
    } else if (const auto& active = Recorder::shared().activeURL()) {
        const auto& request = capture->focusRequest;
        NativePilot::shared().reportLiveAbsence(*active,
                                                request ? std::optional(request->outcome()) : std::nullopt);
    }
    if (capture->escape == Escape::historyOnly) {
        Log::write(oneDecimal(
            "dictation cancelled with Escape (%.1f s): recognizing for history only, nothing inserted",
            duration));
        showIdleOrReset();
    } else {
        DictationIndicator::show(Indicator::recognizing, capture->isCommand);
    }
    // The work item owns the capture until it runs. Keeping the same item in the shared state lets
    // runPendingCaptureTail run it early and abandonLostRecording cancel it.
    auto tail = platform::WorkItem::make([capture] { finishDictationCapture(capture); });
    DictationKeyState::current().pendingCaptureTail = tail;
    platform::DispatchQueue::main().asyncAfter(DictationKeyState::captureTailSeconds, tail);
}

// A capture too short, dropped by a double tap or discarded by Escape: its file goes.
void dropCapture(const ReleasedCapture& capture, bool drop, double duration, double effective) {
    // No tail is waited for here, and no pipeline will take the file, so the live session is
    // cancelled and the file removed on the spot.
    auto handed = Recorder::shared().finishAndHandOver();
    EarlyCapture::shared().setTail(false, 0);
    DictationAudioDucking::restore();
    if (handed) {
        NativePilot::shared().cancelSession(handed->url);
        (void)platform::Files::remove(handed->url);
    }
    capture.timing->logSummary();
    // The first matching reason is logged: a double tap, then Escape, then the length. The last
    // one prints `effective`, the value that failed the test, which can be shorter than
    // `duration`.
    if (drop) {
        Log::write("dictation keyboard: double tap (" + shortest(duration) +
                   "s) - the tap's capture dropped");
    } else if (capture.escape == Escape::discard) {
        Log::write(
            oneDecimal("dictation cancelled with Escape (%.1f s): the recording is dropped, nothing inserted",
                       duration));
    } else {
        Log::write("too short (" + shortest(effective) + "s) — skipped");
    }
    showIdleOrReset();
    fire(std::exchange(DictationKeyState::current().deliveryHooks, {}), End::ended);
}

// The recording's end when the recorder lost its start.
void loseWithoutStart(const ReleasedCapture& capture) {
    DictationAudioDucking::restore();
    EarlyCapture::shared().setTail(false, 0);
    capture.timing->logSummary();
    Log::write("⚠ RECORDING LOST: the recorder does not remember its start (startTime empty), device: " +
               AudioRoute::defaultInputName());
    markSilence();
    DictationIndicator::show(Indicator::errorFlash);
    fire(std::exchange(DictationKeyState::current().deliveryHooks, {}), End::recordingFailed);
}

// Stops the recording side of the dictation and collects what its end needs.
std::shared_ptr<ReleasedCapture> stopRecording(const std::optional<DictationSubmitIntent>& releaseInfo,
                                               std::optional<Escape> escape) {
    auto& state = DictationKeyState::current();
    // Opens early capture's tail before the recording flag falls, as setDictationRecording informs
    // early capture too. Each way out of the stop closes it again with setTail(false, 0): the
    // finished tail, the drop and the missing start.
    EarlyCapture::shared().setTail(true, platform::Clock::active().uptime());
    setDictationRecording(false);
    DictationStartTiming::shared().logReport();
    auto capture = std::make_shared<ReleasedCapture>();
    // Moved out, like the command flag and targets below, so the shared state is free for the next
    // press while this capture is still in its tail.
    capture->focusRequest = std::exchange(state.focusRequest, nullptr);
    if (capture->focusRequest) {
        capture->focusRequest->stopPreparing();
    }
    // This time and `captureEnding` bracket the call to the pilot. The timing request does not
    // exist yet, so both are kept here and recorded once it does.
    const double stopEntered = platform::Clock::active().uptime();
    if (const auto& active = Recorder::shared().activeURL()) {
        escape ? NativePilot::shared().escapeCancelled(*active) : NativePilot::shared().keyReleased(*active);
    }
    const double captureEnding = platform::Clock::active().uptime();
    MainStallWatch::scheduleTick(false);
    cancelDictationKeyTimer();
    capture->timing = DictationTiming::shared().beginRequest(state.activityToken,
                                                             platform::Clock::active().now(), platform::Clock::active().uptime());
    capture->timing->recordEvent("stop-entered", true, stopEntered);
    capture->timing->recordEvent("capture-ending", true, captureEnding);
    capture->isCommand = std::exchange(state.isCommandRecording, false);
    capture->targetApp = std::exchange(state.recordingTargetApp, std::nullopt);
    capture->replyTarget = std::exchange(state.recordingReplyTarget, std::nullopt);
    capture->releaseInfo = releaseInfo;
    capture->escape = escape;
    return capture;
}

// A stop that finds no recording: a storage stop joins the tail under way, or ends unannounced.
void releaseWithoutRecording(const std::shared_ptr<DictationDeliveryHook>& storageHook) {
    // An ordinary key release carries no hook and has nothing to do when no recording runs.
    if (!storageHook) {
        return;
    }
    auto& state = DictationKeyState::current();
    // The recording flag is already down during a tail, though its audio is not yet delivered. The
    // added hook is fired with the others when that capture ends.
    if (state.pendingCaptureTail) {
        state.deliveryHooks.push_back(storageHook);
        Log::write("storage: the disk stop joins the key-release stop already in its tail");
        return;
    }
    storageHook->defuse();
    Log::write("storage: the disk stop found no recording to stop; no notice");
}

// True when the event comes from the key of a modifier-only binding and at least one bit of its
// mask is gone. With a mask of 0b11, flags of 0b01 count as released, 0b11 as still held; a mask
// of zero never matches.
bool isReleased(const HotkeyDef& hotkey, const platform::Event& event) {
    return hotkey.binding && hotkey.binding->isModifierOnly() && event.keyCode() == hotkey.binding->keyCode &&
           (event.flags & hotkey.modifierMask()) != hotkey.modifierMask();
}

} // namespace

// Checks run in a fixed order: onboarding practice, no recording, missing start time, then length.
// Only a capture that passes them all reaches the tail; the hook, if given, is fired or defused on
// each path.
void handleDictationKeyUp(const std::optional<DictationSubmitIntent>& releaseInfo, bool drop,
                          std::optional<Escape> escape, std::shared_ptr<DictationDeliveryHook> storageHook) {
    if (dictationKeyOnboarding().stopPractice()) {
        if (storageHook) {
            storageHook->defuse();
        }
        return;
    }
    auto& state = DictationKeyState::current();
    if (!state.isDictationRecording) {
        releaseWithoutRecording(storageHook);
        return;
    }
    // The new list is installed first, then the hooks left from before are told `ended`, so they
    // do not receive the outcome of this recording.
    fire(std::exchange(state.deliveryHooks, storageHook ? Hooks{storageHook} : Hooks{}), End::ended);
    auto capture = stopRecording(releaseInfo, escape);
    const auto& recorder = Recorder::shared();
    const auto& startTime = recorder.startTime();
    if (!startTime) {
        loseWithoutStart(*capture);
        return;
    }
    const double duration = microseconds(platform::Clock::active().now() - *startTime);
    const auto keyUp = DictationTiming::shared().keyUpOffset(*startTime);
    // Where the recorded audio should end, counted from the start: a key-up at 3.0 s with a tail
    // of 0.2 s would give 3.2 s. Empty when no key-up offset is known.
    state.captureEndMark =
        keyUp ? std::optional(*keyUp + DictationKeyState::captureTailSeconds) : std::nullopt;
    capture->captureEndMark = state.captureEndMark;
    const auto& claimed = recorder.claimedAt();
    // A claimed recording is judged from its claim, not its start: started at 10.0, claimed at
    // 10.9 and stopped at 11.0, it has a duration of 1.0 s but counts as 0.1 s.
    const double effective = claimed ? microseconds(platform::Clock::active().now() - *claimed) : duration;
    // A length exactly at the minimum is kept. A history-only Escape passes too, if long enough.
    if (effective >= DictationKeyState::minimumRecordingSeconds && !drop && escape != Escape::discard) {
        scheduleCaptureTail(capture, duration);
    } else {
        dropCapture(*capture, drop, duration, effective);
    }
}

bool pendingCaptureTail() {
    return DictationKeyState::current().pendingCaptureTail != nullptr;
}

void runPendingCaptureTail() {
    // Taking the item out first makes a second call do nothing. The cancel after the run is for
    // the copy still scheduled on the main queue.
    if (auto tail = std::exchange(DictationKeyState::current().pendingCaptureTail, nullptr)) {
        tail->perform();
        tail->cancel();
    }
}

void abandonLostRecording() {
    auto& state = DictationKeyState::current();
    if (!state.isDictationRecording) {
        return;
    }
    // Lowered first, so a repeated call returns at the check above.
    setDictationRecording(false);
    DictationIndicator::show(Indicator::errorFlash);
    InputRouter::shared().tell(InputRouter::Notice::dictationLost);
    state.gesture.interrupt();
    state.gestureCaptureURL.reset();
    // Reads the activity token, so it must come before the token is taken out and ended two lines
    // below.
    auto timing = DictationTiming::shared().beginRequest(state.activityToken, platform::Clock::active().now(),
                                                         platform::Clock::active().uptime());
    DictationActivity::end(std::exchange(state.activityToken, std::nullopt));
    if (auto request = std::exchange(state.focusRequest, nullptr)) {
        request->stopPreparing();
    }
    state.isCommandRecording = false;
    state.recordingTargetApp.reset();
    state.recordingReplyTarget.reset();
    state.captureEndMark.reset();
    // A cancelled tail no longer fires its hooks, so they are told `recordingFailed` below.
    if (auto tail = std::exchange(state.pendingCaptureTail, nullptr)) {
        tail->cancel();
    }
    EarlyCapture::shared().setTail(false, 0);
    fire(std::exchange(state.deliveryHooks, {}), End::recordingFailed);
    cancelDictationKeyTimer();
    MainStallWatch::scheduleTick(false);
    DictationAudioDucking::restore();
    timing->logSummary();
    markSilence();
    Log::write("⚠ RECORDING LOST: the rebuilt microphone route also rejected capture");
    DictationIndicator::show(Indicator::errorFlash);
}

void storageStop() {
    // The callback stops as a plain release would, without drop or Escape, so what was said so far
    // is still recognised if it is long enough.
    DictationStorage::reserveCrossedDuringDictation(
        isCommandRecording(), [](std::shared_ptr<DictationDeliveryHook> hook) {
            handleDictationKeyUp(std::nullopt, false, std::nullopt, std::move(hook));
        });
}

void handleReleaseWhileRuntimePeer(platform::EventType type, const platform::Event& event,
                                   platform::Date arrival) {
    if (!MarletRuntimeSafety::peerRuntimeActive() || type != platform::EventType::flagsChanged ||
        SyntheticEventMarker::isOwnEvent(event)) {
        return;
    }
    if (isReleased(dictationHotkey(), event) || isReleased(commandHotkey(), event)) {
        // The key-up is noted with its arrival time before the hop to the main queue; otherwise
        // the queue's delay would count into the key-up offset that the stop reads.
        DictationTiming::shared().keyUp(arrival);
        platform::DispatchQueue::main().async([] { handleDictationKeyUp(); });
    }
}

} // namespace marlet
