#include "platform/audio/AudioDeviceDescription.hpp"

namespace marlet::platform {

AudioDeviceDescription AudioDeviceDescription::microphone(std::string uid, std::string name,
                                                          std::uint32_t transport) {
    AudioDeviceDescription spec;
    spec.uid = std::move(uid);
    spec.name = std::move(name);
    spec.transport = transport;
    spec.hasInput = true;
    spec.inputVolume[0] = AudioVolumeControl{};
    return spec;
}

AudioDeviceDescription AudioDeviceDescription::output(std::string uid, std::string name,
                                                      std::uint32_t transport) {
    AudioDeviceDescription spec;
    spec.uid = std::move(uid);
    spec.name = std::move(name);
    spec.transport = transport;
    spec.hasOutput = true;
    spec.mainVolume = AudioVolumeControl{};
    spec.muted = false;
    return spec;
}

AudioDeviceDescription AudioDeviceDescription::builtInMicrophone() {
    auto spec = microphone(builtInMicrophoneUID, "Built-in Microphone");
    spec.inputDataSource = AudioDataSource::internalMicrophone;
    spec.inputVolume[0]->value = builtInMicrophoneVolume;
    return spec;
}

AudioDeviceDescription AudioDeviceDescription::builtInSpeakers() {
    auto spec = output(builtInSpeakersUID, "Built-in Speakers");
    spec.outputDataSource = AudioDataSource::internalSpeaker;
    spec.mainVolume->value = builtInSpeakersVolume;
    return spec;
}

} // namespace marlet::platform
