#pragma once

#include "platform/desktop/Permissions.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// An audio capture device: a device of the audio objects that has input and is offered for capture,
// named by its UID. Access to it is the microphone permission of the desktop's `Permissions`.
class CaptureDevice {
public:
    using AuthorizationStatus = Permissions::MicrophoneStatus;

    // The audio capture devices, in the order of the audio objects' device list.
    static std::vector<CaptureDevice> audioDevices();
    static std::optional<CaptureDevice> device(std::string_view uniqueID);

    static AuthorizationStatus authorizationStatus();
    // Asks the person once while undetermined; `completion` runs on the main queue.
    static void requestAccess(std::function<void(bool granted)> completion);

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }

private:
    CaptureDevice(std::string uniqueID, std::string localizedName)
        : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)) {}

    std::string uniqueID_;
    std::string localizedName_;
};

} // namespace marlet::platform
