#pragma once

#include "audio/MicInputLevelAccess.hpp"

#include <map>

namespace marlet {

// The input volume through the audio objects. A device's number is remembered by its UID and
// trusted only while that number still answers the same UID.
class CoreAudioMicInputLevelAccess final : public MicInputLevelAccess {
public:
    std::optional<platform::AudioObjectID> deviceID(const std::string& uid) override;
    bool hasVolume(platform::AudioObjectID device, std::uint32_t element) override;
    bool isVolumeSettable(platform::AudioObjectID device, std::uint32_t element) override;
    std::optional<float> volume(platform::AudioObjectID device, std::uint32_t element) override;
    bool setVolume(platform::AudioObjectID device, std::uint32_t element, float value) override;

private:
    std::map<std::string, platform::AudioObjectID, std::less<>> objectByUID_;
};

} // namespace marlet
