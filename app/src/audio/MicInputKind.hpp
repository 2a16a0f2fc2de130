#pragma once

#include <cstdint>
#include <string_view>

namespace marlet {

// How a microphone is connected, for log lines and the input level: from its transport type and
// whether it is the built-in microphone.
enum class MicInputKind {
    builtIn,
    builtInJack,
    usb,
    bluetooth,
    continuity,
    airPlay,
    virtualDevice,
    aggregate,
    thunderbolt,
    hdmi,
    displayPort,
    pci,
    fireWire,
    avb,
    unknown,
};

namespace MicInputKinds {

MicInputKind of(std::uint32_t transport, bool isBuiltIn);
// "built-in", "built-in jack", "usb", ..., "unknown type".
std::string_view rawValue(MicInputKind kind);

} // namespace MicInputKinds
} // namespace marlet
