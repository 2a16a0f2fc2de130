#pragma once

#include "platform/audio/FourCharCode.hpp"

#include <cstdint>

namespace marlet::platform {

// An audio object: the system object or a device, named by a number that is valid only while the
// object exists. A device that is plugged in again gets a new number.
using AudioObjectID = std::uint32_t;

namespace AudioObject {
inline constexpr AudioObjectID unknown = 0;
inline constexpr AudioObjectID system = 1;
} // namespace AudioObject

// The property selectors the stand-in answers.
namespace AudioSelector {
inline constexpr std::uint32_t devices = fourCharCode("dev#");             // system: object list
inline constexpr std::uint32_t defaultInputDevice = fourCharCode("dIn ");  // system: object
inline constexpr std::uint32_t defaultOutputDevice = fourCharCode("dOut"); // system: object
inline constexpr std::uint32_t deviceUID = fourCharCode("uid ");           // device: string
inline constexpr std::uint32_t name = fourCharCode("lnam");                // device: string
inline constexpr std::uint32_t transportType = fourCharCode("tran");       // device: code
inline constexpr std::uint32_t dataSource = fourCharCode("ssrc");          // device, input or output: code
inline constexpr std::uint32_t volumeScalar = fourCharCode("volm");        // device: float 0...1
inline constexpr std::uint32_t virtualMainVolume = fourCharCode("vmvc");   // device, output: float 0...1
inline constexpr std::uint32_t mute = fourCharCode("mute");                // device, output: 0 or 1
inline constexpr std::uint32_t streams = fourCharCode("stm#"); // device, input or output: object list
} // namespace AudioSelector

namespace AudioScope {
inline constexpr std::uint32_t global = fourCharCode("glob");
inline constexpr std::uint32_t input = fourCharCode("inpt");
inline constexpr std::uint32_t output = fourCharCode("outp");
} // namespace AudioScope

// Element 0 is the main element; 1, 2, ... are channels.
inline constexpr std::uint32_t mainElement = 0;

// Which property of an object a call means.
struct AudioPropertyAddress {
    std::uint32_t selector = 0;
    std::uint32_t scope = AudioScope::global;
    std::uint32_t element = mainElement;

    bool operator==(const AudioPropertyAddress&) const = default;
    auto operator<=>(const AudioPropertyAddress&) const = default;
};

} // namespace marlet::platform
