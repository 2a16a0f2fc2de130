#pragma once

#include "platform/audio/FourCharCode.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace marlet::platform {

namespace AudioTransport {
inline constexpr std::uint32_t builtIn = fourCharCode("bltn");
inline constexpr std::uint32_t usb = fourCharCode("usb ");
inline constexpr std::uint32_t bluetooth = fourCharCode("blue");
inline constexpr std::uint32_t bluetoothLE = fourCharCode("blea");
} // namespace AudioTransport

namespace AudioDataSource {
inline constexpr std::uint32_t internalMicrophone = fourCharCode("imic");
inline constexpr std::uint32_t externalMicrophone = fourCharCode("emic");
inline constexpr std::uint32_t lineIn = fourCharCode("line");
inline constexpr std::uint32_t internalSpeaker = fourCharCode("ispk");
inline constexpr std::uint32_t headphones = fourCharCode("hdpn");
inline constexpr std::uint32_t lineOut = fourCharCode("lout");
} // namespace AudioDataSource

// A volume property: its value on the 0...1 scale and whether the system lets it be written.
struct AudioVolumeControl {
    float value = 0.5f;
    bool settable = true;
    bool operator==(const AudioVolumeControl&) const = default;
};

// A stand-in audio device as a test describes it, and its current state: a value of each property
// it has, absent where it has none.
struct AudioDeviceDescription {
    std::string uid;
    std::string name;
    std::uint32_t transport = AudioTransport::builtIn;
    bool hasInput = false;
    bool hasOutput = false;
    // Listed as an audio capture device when it has input; a device may have input streams and still
    // not be offered for capture.
    bool listedForCapture = true;
    std::optional<std::uint32_t> inputDataSource;
    std::optional<std::uint32_t> outputDataSource;
    std::array<std::optional<AudioVolumeControl>, 3> inputVolume; // elements 0 (main), 1 and 2
    std::optional<AudioVolumeControl> mainVolume;                 // output scope, main element
    std::optional<AudioVolumeControl> virtualMainVolume;          // output scope, main element
    std::optional<bool> muted;                                    // output mute; absent: no control
    bool muteSettable = true;

    // An input device with a settable main input volume at 0.5.
    static AudioDeviceDescription microphone(std::string uid, std::string name,
                                             std::uint32_t transport = AudioTransport::builtIn);
    // An output device with a settable main volume at 0.5, unmuted.
    static AudioDeviceDescription output(std::string uid, std::string name,
                                         std::uint32_t transport = AudioTransport::builtIn);

    // The machine every platform starts with.
    static constexpr const char* builtInMicrophoneUID = "BuiltInMicrophoneDevice";
    static constexpr const char* builtInSpeakersUID = "BuiltInSpeakerDevice";
    static constexpr float builtInMicrophoneVolume = 0.5f;
    static constexpr float builtInSpeakersVolume = 0.25f;
    static AudioDeviceDescription builtInMicrophone();
    static AudioDeviceDescription builtInSpeakers();

    bool operator==(const AudioDeviceDescription&) const = default;
};

} // namespace marlet::platform
