#pragma once

#include "audio/DictationMicrophone.hpp"
#include "platform/audio/AudioPropertyAddress.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// Stateless queries of the audio devices and the default input and output, on any thread. Every
// failed read answers absent, empty or false.
namespace DictationAudioDevices {

inline constexpr std::uint32_t globalScope = platform::AudioScope::global;

// Every device, in the system's order.
std::vector<platform::AudioObjectID> deviceIDs();
std::optional<std::string> stringProperty(platform::AudioObjectID object, std::uint32_t selector);
std::optional<std::uint32_t> uint32Property(platform::AudioObjectID object, std::uint32_t selector,
                                            std::uint32_t scope);
// The devices that are also audio capture devices, in device order, skipping those whose UID, name
// or transport cannot be read.
std::vector<DictationMicrophone> inputMicrophones();
std::optional<std::string> defaultInputUID();
bool defaultOutputIsBluetooth();
// True for a Bluetooth transport, and for a built-in one whose data source is headphones or the
// internal speaker.
bool isSpeakerHeadphonesOrBluetooth(std::optional<std::uint32_t> transport,
                                    std::optional<std::uint32_t> outputSource);
bool defaultOutputIsSpeakerHeadphonesOrBluetooth();

} // namespace DictationAudioDevices
} // namespace marlet
