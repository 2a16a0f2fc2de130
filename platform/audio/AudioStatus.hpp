#pragma once

#include "platform/audio/FourCharCode.hpp"

#include <cstdint>

namespace marlet::platform {

// What an audio-object call answers: no error, or why it failed. The values are the audio system's
// own status codes, so a log line that prints one as a signed number shows what the system would.
enum class AudioStatus : std::int32_t {
    noError = 0,
    unspecified = static_cast<std::int32_t>(fourCharCode("what")),
    unknownProperty = static_cast<std::int32_t>(fourCharCode("who?")),
    badPropertySize = static_cast<std::int32_t>(fourCharCode("!siz")),
    illegalOperation = static_cast<std::int32_t>(fourCharCode("nope")),
    badObject = static_cast<std::int32_t>(fourCharCode("!obj")),
    unsupportedOperation = static_cast<std::int32_t>(fourCharCode("unop")),
};

constexpr std::int32_t code(AudioStatus status) {
    return static_cast<std::int32_t>(status);
}

} // namespace marlet::platform
