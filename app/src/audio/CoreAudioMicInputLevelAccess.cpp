/*
 * Reads and writes microphone input levels per device and element through the audio objects.
 * Callers turn a UID into an object number with deviceID and pass that number to the other
 * methods, which take it as given.
 */
#include "audio/CoreAudioMicInputLevelAccess.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "platform/audio/Audio.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

using platform::AudioObjectID;

platform::AudioPropertyAddress volumeAddress(std::uint32_t element) {
    return {platform::AudioSelector::volumeScalar, platform::AudioScope::input, element};
}

} // namespace

std::optional<AudioObjectID> CoreAudioMicInputLevelAccess::deviceID(const std::string& uid) {
    if (auto cached = objectByUID_.find(uid); cached != objectByUID_.end()) {
        // The cached number is trusted only while it still reports this UID, because after a
        // reconnection it may name nothing or another device.
        if (DictationAudioDevices::stringProperty(cached->second, platform::AudioSelector::deviceUID) ==
            uid) {
            return cached->second;
        }
    }
    for (AudioObjectID device : DictationAudioDevices::deviceIDs()) {
        if (DictationAudioDevices::stringProperty(device, platform::AudioSelector::deviceUID) == uid) {
            objectByUID_[uid] = device;
            return device;
        }
    }
    // No current device has this UID, so a stale entry is dropped.
    objectByUID_.erase(uid);
    return std::nullopt;
}

bool CoreAudioMicInputLevelAccess::hasVolume(AudioObjectID device, std::uint32_t element) {
    return platform::Audio::current().objects().hasProperty(device, volumeAddress(element));
}

bool CoreAudioMicInputLevelAccess::isVolumeSettable(AudioObjectID device, std::uint32_t element) {
    // A query that fails counts as not settable.
    return platform::Audio::current().objects().isPropertySettable(device, volumeAddress(element)).value_or(false);
}

std::optional<float> CoreAudioMicInputLevelAccess::volume(AudioObjectID device, std::uint32_t element) {
    auto value = platform::Audio::current().objects().float32Property(device, volumeAddress(element));
    // NaN would survive the clamp, so a value that is not finite is reported as unreadable.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return std::clamp(*value, 0.0f, 1.0f);
}

bool CoreAudioMicInputLevelAccess::setVolume(AudioObjectID device, std::uint32_t element, float value) {
    // The level is held to 0...1 before writing, so 1.5 is written as 1; the result tells whether
    // the write was accepted, without reading it back.
    return platform::Audio::current().objects().setPropertyData(device, volumeAddress(element), std::clamp(value, 0.0f, 1.0f)) ==
           platform::AudioStatus::noError;
}

} // namespace marlet
