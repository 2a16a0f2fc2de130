/*
 * Reads properties of the system audio object and of single devices, and builds the microphone
 * list and the output checks from them. The two typed readers turn a failed read into an empty
 * optional, which the functions built on them pass on as absent, false or a skipped device.
 * Nothing is cached, so two calls in a row can see different devices.
 */
#include "audio/DictationAudioDevices.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioDeviceDescription.hpp"
#include "platform/audio/CaptureDevice.hpp"

#include <algorithm>
#include <set>

namespace marlet {

using platform::AudioObjectID;
using platform::AudioPropertyAddress;
namespace Selector = platform::AudioSelector;

namespace {

// Fetched at each call, so the queries follow whichever platform is current instead of holding on
// to one.
platform::AudioObjects& objects() {
    return platform::Audio::current().objects();
}

// A successful read can still name the unknown object. That case and a failed read both become
// absent, so callers need a single test.
std::optional<AudioObjectID> defaultDevice(std::uint32_t selector) {
    auto device = DictationAudioDevices::uint32Property(platform::AudioObject::system, selector,
                                                        DictationAudioDevices::globalScope);
    return device && *device != platform::AudioObject::unknown ? device : std::nullopt;
}

// An absent transport equals neither constant, so an unreadable one counts as not Bluetooth.
bool isBluetooth(std::optional<std::uint32_t> transport) {
    return transport == platform::AudioTransport::bluetooth ||
           transport == platform::AudioTransport::bluetoothLE;
}

} // namespace

std::vector<AudioObjectID> DictationAudioDevices::deviceIDs() {
    const AudioPropertyAddress address{Selector::devices, globalScope};
    auto size = objects().propertyDataSize(platform::AudioObject::system, address);
    if (!size || *size < sizeof(AudioObjectID)) {
        return {};
    }
    auto list = objects().objectListProperty(platform::AudioObject::system, address);
    if (!list) {
        return {};
    }
    // The size and the list come from two reads, between which the devices can change. The smaller
    // count wins, so the resize only ever trims: if an ID takes 4 bytes, a size of 12 and a list
    // of four give three.
    list->resize(std::min<std::size_t>(list->size(), *size / sizeof(AudioObjectID)));
    return *list;
}

std::optional<std::string> DictationAudioDevices::stringProperty(AudioObjectID object,
                                                                 std::uint32_t selector) {
    auto value = objects().stringProperty(object, AudioPropertyAddress{selector, globalScope});
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<std::uint32_t>
DictationAudioDevices::uint32Property(AudioObjectID object, std::uint32_t selector, std::uint32_t scope) {
    auto value = objects().uint32Property(object, AudioPropertyAddress{selector, scope});
    return value ? std::optional(*value) : std::nullopt;
}

std::vector<DictationMicrophone> DictationAudioDevices::inputMicrophones() {
    // The capture devices' unique IDs, matched below against the UIDs of the audio objects.
    std::set<std::string, std::less<>> capture;
    for (const auto& device : platform::CaptureDevice::audioDevices()) {
        capture.insert(device.uniqueID());
    }
    std::vector<DictationMicrophone> microphones;
    for (AudioObjectID device : deviceIDs()) {
        auto uid = stringProperty(device, Selector::deviceUID);
        if (!uid || !capture.contains(*uid)) {
            continue;
        }
        auto name = stringProperty(device, Selector::name);
        // A missing name skips the transport read, so the one check below covers both and makes
        // the name valid to dereference.
        auto transport = name ? uint32Property(device, Selector::transportType, globalScope) : std::nullopt;
        if (!transport) {
            continue;
        }
        // The data source may stay absent; unlike the other three fields, it does not drop the
        // device.
        microphones.push_back(
            DictationMicrophone{*uid, *name, *transport,
                                uint32Property(device, Selector::dataSource, platform::AudioScope::input)});
    }
    return microphones;
}

std::optional<std::string> DictationAudioDevices::defaultInputUID() {
    auto device = defaultDevice(Selector::defaultInputDevice);
    return device ? stringProperty(*device, Selector::deviceUID) : std::nullopt;
}

bool DictationAudioDevices::defaultOutputIsBluetooth() {
    auto device = defaultDevice(Selector::defaultOutputDevice);
    return device && isBluetooth(uint32Property(*device, Selector::transportType, globalScope));
}

bool DictationAudioDevices::isSpeakerHeadphonesOrBluetooth(std::optional<std::uint32_t> transport,
                                                           std::optional<std::uint32_t> outputSource) {
    if (isBluetooth(transport)) {
        return true;
    }
    return transport == platform::AudioTransport::builtIn &&
           (outputSource == platform::AudioDataSource::headphones ||
            outputSource == platform::AudioDataSource::internalSpeaker);
}

bool DictationAudioDevices::defaultOutputIsSpeakerHeadphonesOrBluetooth() {
    auto device = defaultDevice(Selector::defaultOutputDevice);
    auto transport = device ? uint32Property(*device, Selector::transportType, globalScope) : std::nullopt;
    if (!transport) {
        return false;
    }
    // A transport is present only if a device was found, so the device can be dereferenced. An
    // unreadable data source still passes for Bluetooth, but not for a built-in output.
    return isSpeakerHeadphonesOrBluetooth(
        transport, uint32Property(*device, Selector::dataSource, platform::AudioScope::output));
}

} // namespace marlet
