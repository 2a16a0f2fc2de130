/*
 * Answers permission questions for Accessibility, the microphone and screen recording from
 * scripted state guarded by one mutex. Setters change either the current state or the answer a
 * later request will give; requests count themselves and may move the state. Only the microphone
 * request replies through a callback, queued once the lock has been released.
 */
#include "platform/desktop/Permissions.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

bool Permissions::isAccessibilityTrusted() const {
    std::lock_guard lock(mutex_);
    return trusted_;
}

bool Permissions::isAccessibilityTrusted(bool prompt) {
    std::lock_guard lock(mutex_);
    // A prompt is counted only while trust is missing, and asking never changes the trust itself.
    if (prompt && !trusted_) {
        ++prompts_;
    }
    return trusted_;
}

int Permissions::accessibilityPrompts() const {
    std::lock_guard lock(mutex_);
    return prompts_;
}

void Permissions::setAccessibilityTrusted(bool trusted) {
    std::lock_guard lock(mutex_);
    trusted_ = trusted;
}

Permissions::MicrophoneStatus Permissions::microphoneStatus() const {
    std::lock_guard lock(mutex_);
    return microphone_;
}

void Permissions::requestMicrophoneAccess(std::function<void(bool)> completion) {
    bool granted;
    bool offMain;
    {
        std::lock_guard lock(mutex_);
        ++microphoneRequests_;
        // The scripted answer applies only from notDetermined. A status already denied or
        // restricted stays put, so granted is false even when the scripted answer is true.
        if (microphone_ == MicrophoneStatus::notDetermined) {
            microphone_ = microphoneAnswer_ ? MicrophoneStatus::authorized : MicrophoneStatus::denied;
        }
        granted = microphone_ == MicrophoneStatus::authorized;
        offMain = microphoneAnswersOffMain_;
    }
    if (completion) {
        auto& queue =
            offMain ? DispatchQueue::global(QualityOfService::userInitiated) : DispatchQueue::main();
        // granted is captured by value, so a status set between this call and the completion's
        // turn on the queue does not alter what the completion is told.
        queue.async([completion = std::move(completion), granted] { completion(granted); });
    }
}

int Permissions::microphoneRequests() const {
    std::lock_guard lock(mutex_);
    return microphoneRequests_;
}

void Permissions::setMicrophoneStatus(MicrophoneStatus status) {
    std::lock_guard lock(mutex_);
    microphone_ = status;
}

void Permissions::setMicrophoneAnswersOffMain(bool offMain) {
    std::lock_guard lock(mutex_);
    microphoneAnswersOffMain_ = offMain;
}

void Permissions::setMicrophoneAnswer(bool grant) {
    std::lock_guard lock(mutex_);
    microphoneAnswer_ = grant;
}

bool Permissions::preflightScreenCapture() const {
    std::lock_guard lock(mutex_);
    return screenCapture_;
}

bool Permissions::requestScreenCapture() {
    std::lock_guard lock(mutex_);
    // Only the first request can apply the scripted answer, and it can only turn access on: if
    // access was already granted, an answer of false leaves it true. Later requests just report
    // the current state.
    if (++screenCaptureRequests_ == 1) {
        screenCapture_ = screenCapture_ || screenCaptureAnswer_;
    }
    return screenCapture_;
}

int Permissions::screenCaptureRequests() const {
    std::lock_guard lock(mutex_);
    return screenCaptureRequests_;
}

void Permissions::setScreenCaptureGranted(bool granted) {
    std::lock_guard lock(mutex_);
    screenCapture_ = granted;
}

void Permissions::setScreenCaptureAnswer(bool grant) {
    std::lock_guard lock(mutex_);
    screenCaptureAnswer_ = grant;
}

} // namespace marlet::platform
