#pragma once

#include "platform/audio/AudioPropertyAddress.hpp"
#include "platform/audio/AudioPropertyValue.hpp"
#include "platform/audio/AudioStatus.hpp"

#include <string>

namespace marlet::platform {

// One write of a device property by the application, as the stand-in recorded it.
struct AudioPropertyWrite {
    double uptime = 0; // clock seconds at the write
    AudioObjectID object = AudioObject::unknown;
    std::string uid; // empty for an object that is not a device
    AudioPropertyAddress address;
    AudioPropertyValue value;
    AudioStatus status = AudioStatus::noError;

    bool operator==(const AudioPropertyWrite&) const = default;
};

} // namespace marlet::platform
