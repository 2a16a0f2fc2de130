/*
 * Answers property reads and writes for one audio device from its description. An address combines
 * selector, scope and element, and the helpers map it to a volume control, a data source or the
 * mute switch. The value method is the single source of truth for what exists: has asks it
 * directly, and store asks it before writing. Changes go straight into the description, so the
 * next read sees them.
 */
#include "platform/audio/AudioDevice.hpp"

#include <algorithm>
#include <utility>

namespace marlet::platform {
namespace {

bool isGlobalMain(const AudioPropertyAddress& address) {
    return address.scope == AudioScope::global && address.element == mainElement;
}

bool isMute(const AudioPropertyAddress& address) {
    return address.selector == AudioSelector::mute && address.scope == AudioScope::output &&
           address.element == mainElement;
}

} // namespace

// Returns null both for an address that is no volume and for a control the device lacks. Input
// elements index the control list, so element 2 needs at least three entries; output volumes exist
// on the main element alone.
const AudioVolumeControl* AudioDevice::volume(const AudioPropertyAddress& address) const {
    const std::optional<AudioVolumeControl>* control = nullptr;
    if (address.selector == AudioSelector::volumeScalar && address.scope == AudioScope::input &&
        address.element < description_.inputVolume.size()) {
        control = &description_.inputVolume[address.element];
    } else if (address.scope == AudioScope::output && address.element == mainElement) {
        if (address.selector == AudioSelector::volumeScalar) {
            control = &description_.mainVolume;
        } else if (address.selector == AudioSelector::virtualMainVolume) {
            control = &description_.virtualMainVolume;
        }
    }
    return control && *control ? &**control : nullptr;
}

// Null means that the address is no data source, while a pointer to an empty optional means that
// this device has none in that direction.
const std::optional<std::uint32_t>* AudioDevice::dataSource(const AudioPropertyAddress& address) const {
    if (address.selector != AudioSelector::dataSource || address.element != mainElement) {
        return nullptr;
    }
    if (address.scope == AudioScope::input) {
        return &description_.inputDataSource;
    }
    return address.scope == AudioScope::output ? &description_.outputDataSource : nullptr;
}

bool AudioDevice::has(const AudioPropertyAddress& address) const {
    return value(address).has_value();
}

bool AudioDevice::isSettable(const AudioPropertyAddress& address) const {
    if (const auto* control = volume(address)) {
        return control->settable;
    }
    return isMute(address) && description_.muted && description_.muteSettable;
}

std::optional<AudioPropertyValue> AudioDevice::value(const AudioPropertyAddress& address) const {
    if (const auto* control = volume(address)) {
        return control->value;
    }
    if (const auto* source = dataSource(address)) {
        return *source ? std::optional<AudioPropertyValue>(**source) : std::nullopt;
    }
    if (isMute(address)) {
        // The flag is widened to a 32-bit integer, 0 or 1, the type that store expects back.
        return description_.muted ? std::optional<AudioPropertyValue>(std::uint32_t{*description_.muted})
                                  : std::nullopt;
    }
    if (address.selector == AudioSelector::streams &&
        (address.scope == AudioScope::input || address.scope == AudioScope::output)) {
        // One stream per direction the device has, numbered after the device so each is its own.
        const bool has = address.scope == AudioScope::input ? description_.hasInput : description_.hasOutput;
        // Doubling the id keeps stream ids of different devices apart: device 7 gets 14 and 15,
        // device 8 gets 16 and 17. A missing direction gives an empty list, so the property still
        // exists.
        const AudioObjectID stream = id_ * 2 + (address.scope == AudioScope::input ? 0 : 1);
        return has ? std::vector<AudioObjectID>{stream} : std::vector<AudioObjectID>{};
    }
    if (!isGlobalMain(address)) {
        return std::nullopt;
    }
    switch (address.selector) {
    case AudioSelector::deviceUID:
        return description_.uid;
    case AudioSelector::name:
        return description_.name;
    case AudioSelector::transportType:
        return description_.transport;
    default:
        return std::nullopt;
    }
}

bool AudioDevice::store(const AudioPropertyAddress& address, const AudioPropertyValue& value) {
    const auto current = this->value(address);
    // A write must hit an existing property with a value of the same type, so it cannot add a
    // control the device lacks. The UID stays fixed.
    if (!current || current->index() != value.index() || address.selector == AudioSelector::deviceUID) {
        return false;
    }
    if (auto* control = volume(address)) {
        // Out-of-range volumes are stored at the nearest limit and still count as success: 1.4
        // becomes 1.
        control->value = std::clamp(std::get<float>(value), 0.0f, 1.0f);
    } else if (auto* source = dataSource(address)) {
        *source = std::get<std::uint32_t>(value);
    } else if (isMute(address)) {
        // Any nonzero number mutes, and it reads back as 1.
        description_.muted = std::get<std::uint32_t>(value) != 0;
    } else if (address.selector == AudioSelector::name) {
        description_.name = std::get<std::string>(value);
    } else {
        description_.transport = std::get<std::uint32_t>(value);
    }
    return true;
}

} // namespace marlet::platform
