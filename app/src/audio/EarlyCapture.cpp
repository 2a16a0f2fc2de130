/*
 * Opens the microphone at a key press, ahead of the main thread's decision, and holds the running
 * capture until it is claimed or given up. handleKey filters the event and start publishes a
 * Pending, then queues runStart, which opens the device, and a timer that runs expire. The main
 * thread takes the capture with claim, or drops it with cancel or releaseUnclaimed. pending_,
 * guarded by lock_, is the meeting point: whoever removes the press from it decides what becomes
 * of the capture. Slow work and callbacks run outside that lock.
 */
#include "audio/EarlyCapture.hpp"

#include "audio/CaptureErrors.hpp"
#include "audio/DictationMicrophones.hpp"
#include "audio/Recorder.hpp"
#include "audio/SelectedMicrophoneRecorder.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Semaphore.hpp"

#include <unistd.h>
#include <utility>

namespace marlet {

using platform::Clock;

// One accepted press, until it is claimed, given up or expired.
struct EarlyCapture::Pending {
    std::uint64_t id = 0;
    platform::Date arrivedAt;
    // Signalled by runStart whether or not a device came up, so a failed start does not keep claim
    // waiting for its timeout.
    platform::Semaphore done;
    // Under the instance's lock.
    bool finished = false;
    // Set when the press is given up before runStart finished; runStart then skips the device or
    // closes the one it has just opened.
    bool cancelled = false;
    // Whoever moves this out takes over the duty to stop the device and delete the file.
    std::optional<Started> result;
};

namespace {

std::string wholeSeconds(double seconds) {
    return std::to_string(static_cast<long long>(seconds));
}

void removeCapture(const std::filesystem::path& url) {
    (void)platform::Files::remove(url);
}

} // namespace

std::optional<EarlyCapture::Key> EarlyCapture::Key::forDictation(std::int64_t keyCode,
                                                                 std::uint64_t modifierMask,
                                                                 bool modifierOnly, bool toggleMode) {
    if (!modifierOnly) {
        return std::nullopt;
    }
    // In toggle mode a mask of 0x080000 gives the refusals 0x9E0000 without that bit, 0x960000, so
    // the key's own modifier cannot refuse it.
    return Key{keyCode, modifierMask, toggleMode ? ~modifierMask & toggleRefusals : 0};
}

EarlyCapture& EarlyCapture::shared() {
    return platform::Platform::current().shared<EarlyCapture>();
}

EarlyCapture::EarlyCapture()
    : EarlyCapture([effects = CaptureEffects::live()](
                       const std::filesystem::path& url) { return makeDefaultDevice(url, effects); },
                   Recorder::microphoneGranted, CaptureEffects::live(), defaultUnclaimedLimit,
                   defaultClaimTimeout, queueLabel) {}

EarlyCapture::EarlyCapture(Factory factory, std::function<bool()> authorized, CaptureEffects effects,
                           double unclaimedLimit, double claimTimeout, std::string_view label)
    : factory_(std::move(factory)), authorized_(std::move(authorized)), effects_(std::move(effects)),
      unclaimedLimit_(unclaimedLimit), claimTimeout_(claimTimeout),
      queue_(std::make_unique<platform::DispatchQueue>(std::string(label),
                                                       platform::QualityOfService::userInteractive)) {}

// Defined here because the header only forward-declares DispatchQueue, and destroying the
// unique_ptr needs the complete type.
EarlyCapture::~EarlyCapture() = default;

std::expected<EarlyCapture::Device, platform::AudioError>
EarlyCapture::makeDefaultDevice(const std::filesystem::path& url, const CaptureEffects& effects) {
    auto microphone = DictationMicrophones::shared().selectedMicrophone();
    if (!microphone) {
        return std::unexpected(CaptureErrors::microphone(CaptureErrors::Microphone::noMicrophone));
    }
    return Device{SelectedMicrophoneRecorder::make(url, Recorder::captureSettings(), *microphone,
                                                   effects.markStartTiming),
                  microphone};
}

void EarlyCapture::setKeys(Gate gate) {
    std::lock_guard guard(lock_);
    gate_ = gate;
}

EarlyCapture::Gate EarlyCapture::keys() const {
    std::lock_guard guard(lock_);
    return gate_;
}

void EarlyCapture::setRecording(bool recording) {
    std::lock_guard guard(lock_);
    recording_ = recording;
}

void EarlyCapture::setTail(bool active, double uptime) {
    std::lock_guard guard(lock_);
    // Keeps the time the tail began, not a flag: handleKey lets the block lapse after tailWindow
    // even if nobody clears it. A tail begun at uptime 100 blocks presses until 105.
    tailSince_ = active ? std::optional(uptime) : std::nullopt;
}

bool EarlyCapture::handleKey(platform::EventType type, std::int64_t keyCode, std::uint64_t flags,
                             bool isOwnEvent, platform::Date pressDate) {
    if (type != platform::EventType::flagsChanged || isOwnEvent) {
        return false;
    }
    const double uptime = Clock::active().uptime();
    Gate gate;
    bool busy = false;
    {
        // Gate and busy state are copied in one locked step, so the checks below, callbacks
        // included, run without the lock.
        std::lock_guard guard(lock_);
        gate = gate_;
        busy = recording_ || pending_ || (tailSince_ && uptime - *tailSince_ < tailWindow);
    }
    std::optional<Key> candidate;
    // Dictation comes first, so it wins if both bindings use the same key code.
    for (const auto& key : {gate.dictation, gate.command}) {
        if (key && key->code == keyCode) {
            candidate = key;
            break;
        }
    }
    // flagsChanged arrives for presses and releases alike. None of the key's mask bits set means a
    // release; one set bit is enough for a press.
    if (!candidate || (flags & candidate->refuse) != 0 || busy || (flags & candidate->mask) == 0) {
        return false;
    }
    if (!authorized_() || effects_.focusedFieldIsSecure() || effects_.dictationPaused()) {
        return false;
    }
    return start(pressDate);
}

// Repeats the pending and recording checks because handleKey released the lock after its own. The
// instance must be owned by a shared_ptr, or shared_from_this throws.
bool EarlyCapture::start(platform::Date pressDate) {
    auto press = std::make_shared<Pending>();
    {
        std::lock_guard guard(lock_);
        if (pending_ || recording_) {
            return false;
        }
        press->id = ++seq_;
        press->arrivedAt = pressDate;
        pending_ = press;
    }
    effects_.beginStartTiming(pressDate);
    // The queued start holds the instance alive until it has run; the long timer below holds it
    // weakly, so that it does not prolong its life.
    queue_->async([self = shared_from_this(), press] { self->runStart(press); });
    queue_->asyncAfter(unclaimedLimit_, [weak = weak_from_this(), press] {
        if (auto self = weak.lock()) {
            self->expire(press);
        }
    });
    return true;
}

void EarlyCapture::runStart(const std::shared_ptr<Pending>& press) {
    bool cancelled = false;
    {
        // A press given up while the task was still queued need not open the microphone at all.
        std::lock_guard guard(lock_);
        cancelled = press->cancelled;
    }
    auto result = cancelled ? std::nullopt : openDevice(press->arrivedAt);
    {
        // The flag and the result change under one lock, so other threads see either an unfinished
        // press or its final outcome. Cancellation is read again because it may have come while
        // the device was opening.
        std::unique_lock guard(lock_);
        press->finished = true;
        if (press->cancelled) {
            guard.unlock();
            if (result) {
                close(std::move(*result), "the press was refused before the device came up");
            }
        } else {
            press->result = std::move(result);
        }
    }
    // Signalled last, so a woken claim finds the outcome already stored.
    press->done.signal();
}

// Runs on the capture queue. A failed step returns nothing after deleting the file and, once a
// device exists, stopping it; claim then answers failed and the main thread starts its own device.
std::optional<EarlyCapture::Started> EarlyCapture::openDevice(platform::Date pressDate) {
    effects_.markStartTiming("capture-queue", Clock::active().now());
    auto url = makeCaptureURL();
    if (!url) {
        Log::write("audio: early capture: file preparation failed; main starts the device");
        return std::nullopt;
    }
    auto made = factory_(*url);
    if (!made) {
        removeCapture(*url);
        Log::write("audio: early capture: no device at the press (" + made.error().description() +
                   "); main starts it");
        return std::nullopt;
    }
    effects_.markStartTiming("device", Clock::active().now());
    auto& device = *made->device;
    device.setMeteringEnabled(true);
    if (!device.prepareToRecord()) {
        device.stop();
        removeCapture(*url);
        Log::write("audio: early capture: file preparation failed; main starts the device");
        return std::nullopt;
    }
    if (!device.record()) {
        device.stop();
        removeCapture(*url);
        Log::write("audio: early capture: record()=false; main rebuilds and retries as before");
        return std::nullopt;
    }
    const platform::Date startedAt = Clock::active().now();
    effects_.markStartTiming("mic-running", startedAt);
    return Started{made->device, *url, made->input, pressDate, startedAt};
}

std::expected<std::filesystem::path, platform::AudioError> EarlyCapture::makeCaptureURL() {
    return Recorder::makeCaptureFile([this] {
        std::lock_guard guard(lock_);
        // File numbers share the press counter but start above 2^40: if the counter stands at 1,
        // the next file number is 1099511627776 + 2. The callback takes lock_, which is not
        // recursive, so makeCaptureURL must not be called with it held.
        return fileNumberBase + ++seq_;
    });
}

void EarlyCapture::expire(const std::shared_ptr<Pending>& press) {
    std::optional<Started> capture;
    {
        std::lock_guard guard(lock_);
        // The timer fires for claimed and cancelled presses too, and by then a newer press may be
        // pending; comparing the pointers leaves that one alone.
        if (pending_ != press) {
            return;
        }
        pending_.reset();
        capture = takeResult(*press);
    }
    if (capture) {
        close(std::move(*capture), "nobody claimed it within " + wholeSeconds(unclaimedLimit_) + " s");
    }
}

// The caller must hold lock_. An unfinished press is marked cancelled and yields nothing; a
// finished one hands over its result, which is empty if the start failed.
std::optional<EarlyCapture::Started> EarlyCapture::takeResult(Pending& press) {
    if (!press.finished) {
        press.cancelled = true;
        return std::nullopt;
    }
    return std::exchange(press.result, std::nullopt);
}

EarlyCapture::Claim EarlyCapture::claim() {
    std::shared_ptr<Pending> press;
    {
        std::lock_guard guard(lock_);
        press = pending_;
    }
    if (!press) {
        return Claim{Claim::Kind::none, std::nullopt};
    }
    // Waits on its own reference without the lock, which runStart needs in order to finish.
    const bool came = press->done.waitUntil(Clock::active().uptime() + claimTimeout_);
    std::unique_lock guard(lock_);
    // The press may have expired or been given up during the wait, and its capture then belongs to
    // whoever removed it.
    if (pending_ != press) {
        return Claim{Claim::Kind::failed, std::nullopt};
    }
    pending_.reset();
    if (came) {
        auto result = std::exchange(press->result, std::nullopt);
        return result ? Claim{Claim::Kind::started, std::move(result)}
                      : Claim{Claim::Kind::failed, std::nullopt};
    }
    press->cancelled = true;
    guard.unlock();
    Log::write("audio: early capture did not start within " + wholeSeconds(claimTimeout_) +
               " s; main starts the device");
    return Claim{Claim::Kind::failed, std::nullopt};
}

void EarlyCapture::cancel(std::string_view reason) {
    std::optional<Started> capture;
    bool finished = false;
    {
        std::lock_guard guard(lock_);
        if (!pending_) {
            return;
        }
        auto press = std::exchange(pending_, nullptr);
        finished = press->finished;
        capture = takeResult(*press);
    }
    if (capture) {
        close(std::move(*capture), reason);
    } else if (!finished) {
        // Logged just for a start still under way; a finished start without a capture has already
        // logged its failure.
        Log::write("audio: early capture cancelled before the device came up - " + std::string(reason));
    }
}

// The press date identifies the press, so handling an older modifier change does not give up a
// newer one. The lock is released before cancel, which takes it again.
void EarlyCapture::releaseUnclaimed(platform::Date pressDate) {
    {
        std::lock_guard guard(lock_);
        if (!pending_ || pending_->arrivedAt != pressDate) {
            return;
        }
    }
    cancel("main did not start a recording for this press");
}

void EarlyCapture::close(Started started, std::string_view reason) {
    // Stopping goes through the capture queue like the other device operations, and comes before
    // the deletion so the recorder is done with the file. The task holds its own reference to the
    // device.
    queue_->async([device = started.device, url = started.url] {
        device->stop();
        removeCapture(url);
    });
    Log::write("audio: early capture closed unused - " + std::string(reason));
}

} // namespace marlet
