/*
 * Answers ducking's questions about output devices by reading and writing audio object properties.
 * A device is found as the default output or by its UID, and its object number then addresses the
 * other calls. Reading and writing the volume both go through volumeAddress, which picks the
 * control anew on each call, so nothing is remembered between calls.
 */
#include "audio/CoreAudioDuckingVolumeAccess.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "platform/audio/Audio.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

using platform::AudioPropertyAddress;
namespace Selector = platform::AudioSelector;

constexpr AudioPropertyAddress outputAddress(std::uint32_t selector) {
    return {selector, platform::AudioScope::output, platform::mainElement};
}

platform::AudioObjects& outputObjects() {
    return platform::Audio::current().objects();
}

// Existence is asked first, and a failed settable query counts as not settable.
bool isSettable(platform::AudioObjectID device, const AudioPropertyAddress& address) {
    return outputObjects().hasProperty(device, address) &&
           outputObjects().isPropertySettable(device, address).value_or(false);
}

} // namespace

std::optional<AudioDuckingDevice> CoreAudioDuckingVolumeAccess::defaultOutputDevice() {
    auto id = DictationAudioDevices::uint32Property(systemObject, Selector::defaultOutputDevice,
                                                    DictationAudioDevices::globalScope);
    // The system can answer with the unknown object when there is no default output, which is no
    // device to duck.
    if (!id || *id == platform::AudioObject::unknown) {
        return std::nullopt;
    }
    auto uid = DictationAudioDevices::stringProperty(*id, Selector::deviceUID);
    // Without a UID the device could not be looked up again later, so it is reported as absent.
    return uid ? std::optional(AudioDuckingDevice{*id, *uid}) : std::nullopt;
}

// Searches the current devices by UID, since an object number from before a reconnection may no
// longer fit. A device whose UID cannot be read does not match.
std::optional<AudioDuckingDevice> CoreAudioDuckingVolumeAccess::device(const std::string& uid) {
    for (platform::AudioObjectID id : DictationAudioDevices::deviceIDs()) {
        if (id != platform::AudioObject::unknown &&
            DictationAudioDevices::stringProperty(id, Selector::deviceUID) == uid) {
            return AudioDuckingDevice{id, uid};
        }
    }
    return std::nullopt;
}

std::optional<AudioPropertyAddress>
CoreAudioDuckingVolumeAccess::volumeAddress(const AudioDuckingDevice& device) {
    // The order is the preference: the virtual main volume is tried only if the plain one is
    // missing or read-only. A volume that can be read but not set yields no address, so volume
    // reports none for it either.
    for (auto selector : {Selector::volumeScalar, Selector::virtualMainVolume}) {
        if (isSettable(device.objectID, outputAddress(selector))) {
            return outputAddress(selector);
        }
    }
    return std::nullopt;
}

bool CoreAudioDuckingVolumeAccess::hasSettableVolume(const AudioDuckingDevice& device) {
    return volumeAddress(device).has_value();
}

std::optional<float> CoreAudioDuckingVolumeAccess::volume(const AudioDuckingDevice& device) {
    auto address = volumeAddress(device);
    // A missing address becomes an error here, so that one check below covers it and a failed
    // read.
    auto value = address ? outputObjects().float32Property(device.objectID, *address)
                         : std::unexpected(platform::AudioStatus::unknownProperty);
    // Clamping would let NaN through, so it is refused first; a finite 1.2 becomes 1.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return std::clamp(*value, 0.0f, 1.0f);
}

bool CoreAudioDuckingVolumeAccess::setVolume(float value, const AudioDuckingDevice& device) {
    auto address = volumeAddress(device);
    // Without an address nothing is written and the result is false.
    return address &&
           outputObjects().setPropertyData(device.objectID, *address, std::clamp(value, 0.0f, 1.0f)) ==
               platform::AudioStatus::noError;
}

std::optional<AudioDuckingMuteState>
CoreAudioDuckingVolumeAccess::muteState(const AudioDuckingDevice& device) {
    const auto address = outputAddress(Selector::mute);
    if (!outputObjects().hasProperty(device.objectID, address)) {
        // A number that no longer names a device has no state at all, not an unsupported one.
        const bool present = outputObjects().hasProperty(device.objectID, {Selector::deviceUID});
        return present ? std::optional(AudioDuckingMuteState::unsupported) : std::nullopt;
    }
    auto muted = outputObjects().uint32Property(device.objectID, address);
    // The control exists but gave no answer, which must not pass for unmuted.
    if (!muted) {
        return std::nullopt;
    }
    return *muted != 0 ? AudioDuckingMuteState::muted : AudioDuckingMuteState::unmuted;
}

std::optional<std::uint32_t> CoreAudioDuckingVolumeAccess::dataSource(const AudioDuckingDevice& device) {
    return DictationAudioDevices::uint32Property(device.objectID, Selector::dataSource,
                                                 platform::AudioScope::output);
}

std::optional<std::uint32_t> CoreAudioDuckingVolumeAccess::transportType(const AudioDuckingDevice& device) {
    // Asked of the device as a whole, unlike the data source, which is asked for its output side.
    return DictationAudioDevices::uint32Property(device.objectID, Selector::transportType,
                                                 DictationAudioDevices::globalScope);
}

} // namespace marlet
