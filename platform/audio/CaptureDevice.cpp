/*
 * Answers questions about capture devices from the current audio objects and the desktop's
 * microphone permission. It caches nothing, so each listing or lookup reads the device list again.
 */
#include "platform/audio/CaptureDevice.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet::platform {

std::vector<CaptureDevice> CaptureDevice::audioDevices() {
    std::vector<CaptureDevice> devices;
    for (const auto& description : Audio::current().objects().devices()) {
        if (description.hasInput && description.listedForCapture) {
            devices.push_back(CaptureDevice(description.uid, description.name));
        }
    }
    return devices;
}

std::optional<CaptureDevice> CaptureDevice::device(std::string_view uniqueID) {
    // The lookup uses the filtered list, so a device without input, or not listed for capture,
    // gives no result even if its UID exists.
    for (auto& device : audioDevices()) {
        if (device.uniqueID() == uniqueID) {
            return device;
        }
    }
    return std::nullopt;
}

CaptureDevice::AuthorizationStatus CaptureDevice::authorizationStatus() {
    return Desktop::current().permissions().microphoneStatus();
}

void CaptureDevice::requestAccess(std::function<void(bool granted)> completion) {
    Desktop::current().permissions().requestMicrophoneAccess(std::move(completion));
}

} // namespace marlet::platform
