/*
 * Makes a session input by tying a device to the audio object number that its UID has at that
 * moment.
 */
#include "platform/audio/CaptureDeviceInput.hpp"

#include "platform/audio/Audio.hpp"

namespace marlet::platform {

std::expected<std::shared_ptr<CaptureDeviceInput>, AudioError>
CaptureDeviceInput::make(const CaptureDevice& device) {
    Audio& audio = Audio::current();
    // The scripted error is checked first, so it wins even when the device is also unplugged.
    if (auto error = audio.captureScript(device.uniqueID()).inputError) {
        return std::unexpected(*error);
    }
    // The device only holds a UID and name copied earlier, so it may have gone since.
    auto object = audio.objects().deviceID(device.uniqueID());
    if (!object) {
        return std::unexpected(AudioError{std::string(AudioError::captureDomain),
                                          static_cast<std::int64_t>(Failure::deviceNotConnected),
                                          "the device " + device.uniqueID() + " is not connected"});
    }
    return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(device, *object));
}

} // namespace marlet::platform
