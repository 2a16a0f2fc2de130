#pragma once

#include "audio/AudioDuckingVolumeAccess.hpp"

#include <optional>

namespace marlet {

// The output volume through the audio objects: the main volume in output scope where the device
// lets it be written, else the virtual main volume, else none.
class CoreAudioDuckingVolumeAccess final : public AudioDuckingVolumeAccess {
public:
    std::optional<AudioDuckingDevice> defaultOutputDevice() override;
    std::optional<AudioDuckingDevice> device(const std::string& uid) override;
    bool hasSettableVolume(const AudioDuckingDevice& device) override;
    std::optional<float> volume(const AudioDuckingDevice& device) override;
    bool setVolume(float value, const AudioDuckingDevice& device) override;
    std::optional<AudioDuckingMuteState> muteState(const AudioDuckingDevice& device) override;
    std::optional<std::uint32_t> dataSource(const AudioDuckingDevice& device) override;
    std::optional<std::uint32_t> transportType(const AudioDuckingDevice& device) override;

private:
    std::optional<platform::AudioPropertyAddress> volumeAddress(const AudioDuckingDevice& device);

    const platform::AudioObjectID systemObject = platform::AudioObject::system;
};

} // namespace marlet
