#pragma once

#include "audio/AudioDuckingDevice.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// The output volume and mute state as ducking reads and writes them. Every call is synchronous,
// returns at once and reports a failure as an absent value or false.
class AudioDuckingVolumeAccess {
public:
    virtual ~AudioDuckingVolumeAccess() = default;

    virtual std::optional<AudioDuckingDevice> defaultOutputDevice() = 0;
    virtual std::optional<AudioDuckingDevice> device(const std::string& uid) = 0;
    virtual bool hasSettableVolume(const AudioDuckingDevice& device) = 0;
    // Within 0...1; absent when unreadable or not finite.
    virtual std::optional<float> volume(const AudioDuckingDevice& device) = 0;
    // Writes the value clamped to 0...1; whether the system took the write (it is not read back).
    virtual bool setVolume(float value, const AudioDuckingDevice& device) = 0;
    virtual std::optional<AudioDuckingMuteState> muteState(const AudioDuckingDevice& device) = 0;
    virtual std::optional<std::uint32_t> dataSource(const AudioDuckingDevice& device) = 0;
    virtual std::optional<std::uint32_t> transportType(const AudioDuckingDevice& device) = 0;
};

} // namespace marlet
