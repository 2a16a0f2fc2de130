/*
 * Keeps a capture output's settings and passes its buffers on to a delegate's queue. One mutex
 * guards the settings, the weak delegate and the queue pointer, so a delivery sees a delegate and
 * queue that were set together.
 */
#include "platform/audio/CaptureAudioDataOutput.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

AudioSettings CaptureAudioDataOutput::audioSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void CaptureAudioDataOutput::setAudioSettings(const AudioSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

void CaptureAudioDataOutput::setSampleBufferDelegate(std::weak_ptr<Delegate> delegate, DispatchQueue* queue) {
    std::lock_guard lock(mutex_);
    const bool attached = queue && !delegate.expired();
    delegate_ = attached ? std::move(delegate) : std::weak_ptr<Delegate>();
    queue_ = attached ? queue : nullptr;
}

void CaptureAudioDataOutput::deliver(const SampleBuffer& buffer) {
    std::lock_guard lock(mutex_);
    if (queue_) {
        // The block owns its buffer but holds the delegate weakly, so it does nothing if the
        // delegate is gone when it runs.
        queue_->async([delegate = delegate_, buffer] {
            if (auto target = delegate.lock()) {
                target->didOutput(buffer);
            }
        });
    }
}

} // namespace marlet::platform
