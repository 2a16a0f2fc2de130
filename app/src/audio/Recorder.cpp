/*
 * Holds at most one recorder device and moves it from primed to recording to handed over. prime()
 * makes a device with a fresh capture file; start() either adopts a capture that is already
 * running or records with the primed device, rebuilding it once if that fails. Both routes set the
 * active file, the times and a route watchdog tied to the capture generation. finishAndHandOver()
 * stops the device and yields one file, joined from pieces if the capture left several.
 * `primedURL_` stays set while recording, because the hand-over takes its file from there.
 */
#include "audio/Recorder.hpp"

#include "audio/CaptureErrors.hpp"
#include "audio/DictationAudioDevices.hpp"
#include "audio/DictationMicrophones.hpp"
#include "audio/MicInputLevel.hpp"
#include "audio/RecorderAudioRecovery.hpp"
#include "audio/SelectedMicrophoneRecorder.hpp"
#include "common/Log.hpp"
#include "diagnostics/DeathChild.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace marlet {
namespace {

void removeFile(const std::filesystem::path& url) {
    (void)platform::Files::remove(url);
}

} // namespace

Recorder& Recorder::shared() {
    return platform::Platform::current().shared<Recorder>();
}

// The null factory makes makeDevice() resolve a real microphone.
Recorder::Recorder() : Recorder(nullptr, mainQueueWatchdog(), CaptureEffects::live()) {}

Recorder::Recorder(MakeRecorder makeRecorder, ScheduleWatchdog scheduleWatchdog, CaptureEffects effects)
    : makeRecorder_(std::move(makeRecorder)), scheduleWatchdog_(std::move(scheduleWatchdog)),
      effects_(std::move(effects)) {}

Recorder::ScheduleWatchdog Recorder::mainQueueWatchdog() {
    return [](const std::shared_ptr<platform::WorkItem>& tick) {
        platform::DispatchQueue::main().asyncAfter(watchdogInterval, tick);
    };
}

void Recorder::warmUp() {
    if (!microphoneGranted()) {
        Log::write(
            "recorder: microphone not granted yet — not warming up, so the request comes from onboarding");
        return;
    }
    MicInputLevel::raiseIfNeeded(MicInputLevel::Trigger::warmUp);
    auto microphone = DictationMicrophones::shared().selectedMicrophone();
    // For a Bluetooth microphone nothing stays primed, so start() makes the device itself.
    if (!microphone || microphone->isBluetooth()) {
        discardPrimed();
    } else {
        prime();
    }
}

// An injected factory leaves `primedInputUID_` empty, which matches the empty `capturedInputUID_`
// that start() sets in that case.
std::expected<std::shared_ptr<RecorderDevice>, platform::AudioError> Recorder::makeDevice(const Path& url) {
    if (makeRecorder_) {
        return makeRecorder_(url, captureSettings());
    }
    // While a captured UID is set it takes precedence over the current selection, so a device made
    // for that capture asks for the same microphone.
    auto microphone = DictationMicrophones::resolve(
        DictationAudioDevices::inputMicrophones(),
        capturedInputUID_ ? capturedInputUID_ : DictationMicrophones::shared().selectedUID(),
        DictationAudioDevices::defaultInputUID(), DictationAudioDevices::defaultOutputIsBluetooth());
    if (!microphone) {
        return std::unexpected(CaptureErrors::microphone(CaptureErrors::Microphone::noMicrophone));
    }
    primedInputUID_ = microphone->uid;
    return SelectedMicrophoneRecorder::make(url, captureSettings(), *microphone, effects_.markStartTiming);
}

// Reports failure only through an empty `rec_`, which callers must test. Each failure after the
// file was made removes that file again.
void Recorder::prime() {
    if (rec_) {
        return;
    }
    auto url = makeCaptureURL();
    if (!url) {
        Log::write("audio: prepareToRecord failed; the next keypress will retry");
        return;
    }
    primedInputUID_.reset();
    auto device = makeDevice(*url);
    if (!device) {
        removeFile(*url);
        Log::write("prime error: " + device.error().description());
        primedInputUID_.reset();
        rec_.reset();
        primedURL_.reset();
        DeathChild::disarmFileUnlink();
        return;
    }
    (*device)->setMeteringEnabled(true);
    if (!(*device)->prepareToRecord()) {
        (*device)->stop();
        removeFile(*url);
        // makeDevice() may already have set the UID, though no device is kept.
        primedInputUID_.reset();
        Log::write("audio: prepareToRecord failed; the next keypress will retry");
        return;
    }
    rec_ = std::move(*device);
    primedURL_ = *url;
    // Covers the idle primed file; start() and retryStart() disarm it before they call record().
    DeathChild::armFileUnlink(url->native());
}

// Does nothing to a device that is recording, so its file survives.
void Recorder::discardPrimed() {
    if (!rec_ || rec_->isRecording() || !primedURL_) {
        return;
    }
    rec_->stop();
    // Copied because the reset below destroys the stored path before the file is removed.
    const Path url = *primedURL_;
    rec_.reset();
    primedURL_.reset();
    primedInputUID_.reset();
    DeathChild::disarmFileUnlink();
    removeFile(url);
}

void Recorder::rearm() {
    if (isRecording()) {
        return;
    }
    // Must come before warmUp(), since prime() keeps a device that already exists.
    discardPrimed();
    warmUp();
}

bool Recorder::isRecording() const {
    return rec_ && rec_->isRecording();
}

bool Recorder::start(Callback onRouteLost, Callback onStorageReserve, EarlyCapture* earlyCapture) {
    effects_.yieldMicrophoneTest();
    if (earlyCapture) {
        auto claim = earlyCapture->claim();
        if (claim.kind == EarlyCapture::Claim::Kind::started &&
            claimEarlyCapture(*claim.started, onRouteLost, onStorageReserve)) {
            return true;
        }
        if (claim.kind == EarlyCapture::Claim::Kind::failed) {
            Log::write("audio: the capture did not start at the press; starting it on main as before");
        }
    }
    // With a factory both UIDs stay empty, so the comparison below keeps the primed device.
    if (makeRecorder_) {
        capturedInputUID_.reset();
        lastStartedInput_.reset();
    } else {
        lastStartedInput_ = DictationMicrophones::shared().selectedMicrophone();
        capturedInputUID_ = lastStartedInput_ ? std::optional(lastStartedInput_->uid) : std::nullopt;
    }
    effects_.markStartTiming("device", platform::Clock::active().now());
    // If the device was primed for microphone A and B is now chosen, it is dropped and prime()
    // builds one for B.
    if (primedInputUID_ != capturedInputUID_) {
        discardPrimed();
    }
    ++captureGeneration_;
    recoveredURLs_.clear();
    if (!rec_) {
        prime();
    }
    DeathChild::disarmFileUnlink();
    // retryStart() runs when priming left no device or when record() returned false.
    if (!(rec_ && rec_->record()) && !retryStart()) {
        return false;
    }
    startSucceeded(onRouteLost, onStorageReserve);
    return true;
}

bool Recorder::retryStart() {
    Log::write("⚠ record()=false - rebuilding the recorder and retrying");
    if (primedURL_) {
        removeFile(*primedURL_);
    }
    // Without this reset prime() would return at once and the same failed device would be tried
    // again.
    rec_.reset();
    primedURL_.reset();
    prime();
    DeathChild::disarmFileUnlink();
    const bool recording = rec_ && rec_->record();
    Log::write(std::string("second record()=") + (recording ? "true" : "false"));
    if (recording) {
        return true;
    }
    // Removes the file of a second device that was prepared but did not record; if prime() itself
    // failed there is no path left here.
    if (primedURL_) {
        removeFile(*primedURL_);
    }
    rec_.reset();
    primedURL_.reset();
    activeURL_.reset();
    startTime_.reset();
    claimedAt_.reset();
    capturedInputUID_.reset();
    DeathChild::disarmFileUnlink();
    return false;
}

void Recorder::startSucceeded(const Callback& onRouteLost, const Callback& onStorageReserve) {
    activeURL_ = primedURL_;
    startTime_ = platform::Clock::active().now();
    // Equal to the start time, because here the main thread started the device itself.
    claimedAt_ = startTime_;
    // Only an early capture brings a press time, so one from a previous dictation must not linger.
    tapPressAt_.reset();
    deadRouteRetried_ = false;
    storageReserveCrossed_ = onStorageReserve;
    scheduleRouteWatchdog(captureGeneration_, onRouteLost);
}

bool Recorder::claimEarlyCapture(const EarlyCapture::Started& started, Callback onRouteLost,
                                 Callback onStorageReserve) {
    // The running capture wins: the newcomer is stopped and its file deleted.
    if (isRecording()) {
        started.device->stop();
        removeFile(started.url);
        Log::write("audio: an active capture already owns the recorder; the press's capture closed");
        return false;
    }
    // Must precede the assignments below, which would otherwise overwrite the path of the idle
    // primed file and leave it on disk.
    discardPrimed();
    ++captureGeneration_;
    recoveredURLs_.clear();
    rec_ = started.device;
    primedURL_ = started.url;
    activeURL_ = started.url;
    primedInputUID_ = started.input ? std::optional(started.input->uid) : std::nullopt;
    capturedInputUID_ = makeRecorder_ ? std::nullopt : primedInputUID_;
    lastStartedInput_ = started.input;
    // Taken from the device's own start, so the duration includes audio recorded before this
    // claim.
    startTime_ = started.startedAt;
    claimedAt_ = platform::Clock::active().now();
    tapPressAt_ = started.pressAt;
    deadRouteRetried_ = false;
    storageReserveCrossed_ = std::move(onStorageReserve);
    // Whole milliseconds: wall-clock dates carry less than a microsecond's precision.
    const long long delay = std::llround((*claimedAt_ - started.startedAt) * 1000);
    // A start at 10.00 s claimed at 10.35 s gives 350, which reaches the limit of 300 and is
    // logged.
    if (delay >= std::llround(lateClaim * 1000)) {
        Log::write("audio: main reached the press " + std::to_string(delay) +
                   " ms after the microphone was already running; that audio is kept");
    }
    scheduleRouteWatchdog(captureGeneration_, std::move(onRouteLost));
    return true;
}

std::optional<Recorder::HandOver> Recorder::finishAndHandOver() {
    // The generation changes and the pending tick is cancelled before the device is stopped.
    ++captureGeneration_;
    storageReserveCrossed_ = nullptr;
    if (routeWatchdog_) {
        routeWatchdog_->cancel();
        routeWatchdog_.reset();
    }
    if (!(rec_ && startTime_ && primedURL_)) {
        Log::write(std::string("recorder: no file to hand over — recorder ") +
                   (rec_ ? "present" : "missing") + ", start time " + (startTime_ ? "set" : "empty") +
                   ", file " + (activeURL_ ? "created" : "not created"));
        return std::nullopt;
    }
    const platform::Date started = *startTime_;
    const Path url = *primedURL_;
    // Empties `rec_` first, so isRecording() is already false while the device stops.
    auto device = std::exchange(rec_, nullptr);
    device->stop();
    primedURL_.reset();
    startTime_.reset();
    claimedAt_.reset();
    activeURL_.reset();
    capturedInputUID_.reset();
    const Path first = recoveredURLs_.empty() ? url : recoveredURLs_.front();
    // No hand-over is returned, but the files stay on disk and the effect is still told the first
    // path.
    if (!device->finalizedCleanly()) {
        Log::write("audio: recording finalization failed; original chunks retained");
        effects_.recordingHandedOver(first.string());
        recoveredURLs_.clear();
        return std::nullopt;
    }
    if (recoveredURLs_.empty()) {
        effects_.recordingHandedOver(url.string());
        return HandOver{platform::Clock::active().now() - started, url};
    }
    return handOverPieces(url, platform::Clock::active().now() - started);
}

// Joins into a new file and renames it over the first piece, so the originals stay intact until
// the join has succeeded. With recovered pieces a and b and the last file c, the result d takes
// the name a, then b and c are deleted.
std::optional<Recorder::HandOver> Recorder::handOverPieces(const Path& url, double duration) {
    std::vector<Path> pieces = std::exchange(recoveredURLs_, {});
    pieces.push_back(url);
    // Taken after push_back(), which could reallocate and leave an earlier reference dangling.
    const Path& first = pieces.front();
    auto destination = makeCaptureURL();
    auto joined = [&]() -> std::expected<void, platform::AudioError> {
        if (!destination) {
            return std::unexpected(destination.error());
        }
        if (auto done = RecorderAudioRecovery::join(pieces, *destination, captureSettings()); !done) {
            return done;
        }
        if (auto moved = platform::Files::rename(*destination, first); !moved) {
            return std::unexpected(
                platform::AudioError::posix(moved.error().code, "rename " + destination->string()));
        }
        return {};
    }();
    // Only the unfinished destination is removed; it is absent when making its name failed.
    if (!joined) {
        if (destination) {
            removeFile(*destination);
        }
        Log::write("audio: recovery join failed; original chunks retained: " + joined.error().description());
        effects_.recordingHandedOver(first.string());
        return std::nullopt;
    }
    // Skips the first path, which now holds the joined recording.
    std::for_each(pieces.begin() + 1, pieces.end(), removeFile);
    effects_.recordingHandedOver(first.string());
    return HandOver{duration, first};
}

void Recorder::awaitFinishedFile(const Path& url, std::function<void()> then) {
    // The start uptime is passed through each poll, so the ceiling counts from this call.
    pollFinishedFile(url, platform::Clock::active().uptime(), std::move(then));
}

void Recorder::pollFinishedFile(const Path& url, double startedAt, std::function<void()> then) {
    const double elapsed = platform::Clock::active().uptime() - startedAt;
    const bool complete = isCaptureFileComplete(url);
    // The small slack lets a time just short of 0.3 through rounding count as the ceiling, instead
    // of costing another poll.
    if (!complete && elapsed < finishedFileCeiling - 1e-9) {
        // The weak reference lets the recorder go away between polls; `then` is not called in that
        // case.
        platform::DispatchQueue::main().asyncAfter(
            finishedFilePoll, [weak = weak_from_this(), url, startedAt, then = std::move(then)]() mutable {
                if (auto self = weak.lock()) {
                    self->pollFinishedFile(url, startedAt, std::move(then));
                }
            });
        return;
    }
    const long long milliseconds = std::llround(elapsed * 1000);
    if (milliseconds > 0) {
        Log::write("recording: file finished after " + std::to_string(milliseconds) + " ms" +
                   (complete ? "" : " — CEILING, the header never matched"));
    }
    // Also runs at the ceiling, so a call is no proof that the file is complete. If the first
    // check succeeds, it runs inside the caller's own call.
    then();
}

float Recorder::inputLevel() {
    if (!isRecording()) {
        return 0;
    }
    rec_->updateMeters();
    const float db = rec_->averagePower(0);
    // Written as a negation so that a NaN reading also returns 0.
    if (!(db > -50)) {
        return 0;
    }
    // Maps -50...0 dB onto 0...1 along a curve: -25 dB gives 0.5 to the power 1.4, about 0.38.
    // Readings above 0 dB are held at 1.
    return std::clamp(std::pow((db + 50) / 50, 1.4f), 0.0f, 1.0f);
}

} // namespace marlet
