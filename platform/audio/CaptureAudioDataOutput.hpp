#pragma once

#include "platform/audio/AudioSettings.hpp"
#include "platform/audio/SampleBuffer.hpp"

#include <memory>
#include <mutex>

namespace marlet::platform {

class DispatchQueue;

// The output of a capture session that hands each sample buffer to a delegate on the delegate's
// queue. The stand-in keeps the audio settings it is given, for tests to read, and delivers what the
// microphone produces: buffers arrive in the device's format, which callers convert themselves.
class CaptureAudioDataOutput {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void didOutput(const SampleBuffer& buffer) = 0;
    };

    static std::shared_ptr<CaptureAudioDataOutput> make() {
        return std::make_shared<CaptureAudioDataOutput>();
    }

    AudioSettings audioSettings() const;
    void setAudioSettings(const AudioSettings& settings);
    // Buffers go to `delegate` (held weakly) on `queue`; a null delegate or queue detaches. Once this
    // returns, no buffer is queued for the delegate given before.
    void setSampleBufferDelegate(std::weak_ptr<Delegate> delegate, DispatchQueue* queue);

    // The session's side: queues the buffer for the delegate, if one is attached.
    void deliver(const SampleBuffer& buffer);

private:
    mutable std::mutex mutex_;
    AudioSettings settings_;
    std::weak_ptr<Delegate> delegate_;
    DispatchQueue* queue_ = nullptr;
};

} // namespace marlet::platform
