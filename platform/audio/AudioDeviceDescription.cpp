/*
 * Builds ready-made device descriptions in two layers: a general input and a general output
 * factory start from a default description and fill in what their kind of device has, and the
 * built-in pair call these and add a data source and their own volume. Properties left unset stay
 * absent, so the device lacks them.
 */
#include "platform/audio/AudioDeviceDescription.hpp"

namespace marlet::platform {

AudioDeviceDescription AudioDeviceDescription::microphone(std::string uid, std::string name,
                                                          std::uint32_t transport) {
    AudioDeviceDescription description;
    description.uid = std::move(uid);
    description.name = std::move(name);
    description.transport = transport;
    description.hasInput = true;
    description.inputVolume[0] = AudioVolumeControl{};
    return description;
}

AudioDeviceDescription AudioDeviceDescription::output(std::string uid, std::string name,
                                                      std::uint32_t transport) {
    AudioDeviceDescription description;
    description.uid = std::move(uid);
    description.name = std::move(name);
    description.transport = transport;
    description.hasOutput = true;
    description.mainVolume = AudioVolumeControl{};
    // Assigning false creates the mute control in its unmuted state; an empty optional would mean
    // no control at all.
    description.muted = false;
    return description;
}

AudioDeviceDescription AudioDeviceDescription::builtInMicrophone() {
    auto description = microphone(builtInMicrophoneUID, "Built-in Microphone");
    description.inputDataSource = AudioDataSource::internalMicrophone;
    // Dereferencing unchecked relies on microphone() having filled element 0.
    description.inputVolume[0]->value = builtInMicrophoneVolume;
    return description;
}

AudioDeviceDescription AudioDeviceDescription::builtInSpeakers() {
    auto description = output(builtInSpeakersUID, "Built-in Speakers");
    description.outputDataSource = AudioDataSource::internalSpeaker;
    description.mainVolume->value = builtInSpeakersVolume;
    return description;
}

} // namespace marlet::platform
