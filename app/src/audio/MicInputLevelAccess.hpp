#pragma once

#include "platform/audio/AudioPropertyAddress.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// The input volume of microphones, on the main element (0) and the channel elements.
class MicInputLevelAccess {
public:
    virtual ~MicInputLevelAccess() = default;

    virtual std::optional<platform::AudioObjectID> deviceID(const std::string& uid) = 0;
    virtual bool hasVolume(platform::AudioObjectID device, std::uint32_t element) = 0;
    virtual bool isVolumeSettable(platform::AudioObjectID device, std::uint32_t element) = 0;
    // Absent when unreadable or not finite; clamped to 0...1.
    virtual std::optional<float> volume(platform::AudioObjectID device, std::uint32_t element) = 0;
    // Writes the value clamped to 0...1; whether the system took the call.
    virtual bool setVolume(platform::AudioObjectID device, std::uint32_t element, float value) = 0;
};

} // namespace marlet
