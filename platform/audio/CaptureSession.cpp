/*
 * Runs a capture by ticking a feed on the audio device queue. Starting creates the feed and
 * schedules a first tick; each tick delivers what is due to the outputs and schedules the next,
 * until the feed ends or the session stops. The mutex covers the input, the outputs, the feed and
 * the pending tick.
 */
#include "platform/audio/CaptureSession.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/CaptureFeed.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet::platform {

std::shared_ptr<CaptureSession> CaptureSession::make() {
    Audio& audio = Audio::current();
    std::shared_ptr<CaptureSession> session(new CaptureSession(audio));
    audio.track(session);
    return session;
}

CaptureSession::CaptureSession(Audio& audio) : audio_(audio) {}

CaptureSession::~CaptureSession() {
    stopRunning();
}

bool CaptureSession::canAddInput(const CaptureDeviceInput& input) const {
    std::lock_guard lock(mutex_);
    return !input_ && !audio_.captureScript(input.device().uniqueID()).refusesInput;
}

void CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input) {
    std::lock_guard lock(mutex_);
    input_ = std::move(input);
}

bool CaptureSession::canAddOutput(const CaptureAudioDataOutput& output) const {
    std::lock_guard lock(mutex_);
    return std::none_of(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o.get() == &output; });
}

void CaptureSession::addOutput(std::shared_ptr<CaptureAudioDataOutput> output) {
    std::lock_guard lock(mutex_);
    outputs_.push_back(std::move(output));
}

void CaptureSession::startRunning() {
    std::lock_guard lock(mutex_);
    if (feed_ || !input_) {
        return;
    }
    const std::string& uid = input_->device().uniqueID();
    // Both the UID and the object number must still match. An unplugged device has no number, and
    // one plugged in again may have a new one, so neither starts.
    if (audio_.captureScript(uid).doesNotRun || audio_.objects().deviceID(uid) != input_->object()) {
        return;
    }
    const double now = Clock::active().uptime();
    feed_ = std::make_unique<CaptureFeed>(audio_, uid, input_->object(), now);
    scheduleTick(now);
}

void CaptureSession::stopRunning() {
    std::lock_guard lock(mutex_);
    // A tick that is already waiting for the mutex finds no feed and returns, even if it is too
    // late to cancel it.
    feed_.reset();
    if (pendingTick_) {
        pendingTick_->cancel();
        pendingTick_.reset();
    }
}

bool CaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return feed_ != nullptr;
}

std::optional<std::string> CaptureSession::deviceUID() const {
    std::lock_guard lock(mutex_);
    return input_ ? std::optional(input_->device().uniqueID()) : std::nullopt;
}

void CaptureSession::scheduleTick(double at) {
    // The weak reference lets the session be destroyed while a tick is pending. It requires a
    // session owned by a shared pointer, which make provides.
    pendingTick_ = WorkItem::make([weak = weak_from_this()] {
        if (auto session = weak.lock()) {
            session->tick();
        }
    });
    audio_.deviceQueue().asyncAfter(std::max(0.0, at - Clock::active().uptime()), pendingTick_);
}

void CaptureSession::tick() {
    std::lock_guard lock(mutex_);
    if (!feed_) {
        return;
    }
    // The mutex stays held during delivery, so once stopRunning returns, this session hands its
    // outputs nothing more.
    const auto next = feed_->run(Clock::active().uptime(), [this](const SampleBuffer& buffer) {
        for (const auto& output : outputs_) {
            output->deliver(buffer);
        }
    });
    // When the feed has ended no tick follows, but the feed object remains, so isRunning stays
    // true until stopRunning.
    if (next) {
        scheduleTick(*next);
    }
}

} // namespace marlet::platform
