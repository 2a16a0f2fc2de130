#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioPropertyAddress.hpp"
#include "platform/audio/CaptureDevice.hpp"

#include <expected>
#include <memory>

namespace marlet::platform {

// The input of a capture session from one device: the device's audio object as it was when the
// input was made, so a device unplugged (or plugged in again under a new number) since then delivers
// nothing through it.
class CaptureDeviceInput {
public:
    // Codes of the capture errors ("AudioCapture" domain).
    enum class Failure : std::int64_t { deviceNotConnected = 1 };

    static std::expected<std::shared_ptr<CaptureDeviceInput>, AudioError> make(const CaptureDevice& device);

    const CaptureDevice& device() const { return device_; }
    AudioObjectID object() const { return object_; }

private:
    CaptureDeviceInput(CaptureDevice device, AudioObjectID object)
        : device_(std::move(device)), object_(object) {}

    CaptureDevice device_;
    AudioObjectID object_;
};

} // namespace marlet::platform
