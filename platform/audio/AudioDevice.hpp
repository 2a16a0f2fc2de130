#pragma once

#include "platform/audio/AudioDeviceDescription.hpp"
#include "platform/audio/AudioPropertyAddress.hpp"
#include "platform/audio/AudioPropertyValue.hpp"

#include <optional>
#include <utility>

namespace marlet::platform {

// One device among the audio objects: its number and state, and which of its properties an address
// names. Global properties (UID, name, transport) answer only in the global scope and every
// property only on the elements it exists on.
class AudioDevice {
public:
    AudioDevice(AudioObjectID id, AudioDeviceDescription description)
        : id_(id), description_(std::move(description)) {}

    AudioObjectID id() const { return id_; }
    const AudioDeviceDescription& description() const { return description_; }

    bool has(const AudioPropertyAddress& address) const;
    bool isSettable(const AudioPropertyAddress& address) const;
    // The property's value; none when the device lacks it.
    std::optional<AudioPropertyValue> value(const AudioPropertyAddress& address) const;
    // Changes the property, settable or not; volumes are kept within 0...1. False when the device
    // lacks the property, the value is of another type, or it is the UID (which names the device).
    bool store(const AudioPropertyAddress& address, const AudioPropertyValue& value);

private:
    const AudioVolumeControl* volume(const AudioPropertyAddress& address) const;
    AudioVolumeControl* volume(const AudioPropertyAddress& address) {
        return const_cast<AudioVolumeControl*>(std::as_const(*this).volume(address));
    }
    const std::optional<std::uint32_t>* dataSource(const AudioPropertyAddress& address) const;
    std::optional<std::uint32_t>* dataSource(const AudioPropertyAddress& address) {
        return const_cast<std::optional<std::uint32_t>*>(std::as_const(*this).dataSource(address));
    }

    AudioObjectID id_;
    AudioDeviceDescription description_;
};

} // namespace marlet::platform
