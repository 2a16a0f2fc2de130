#pragma once

#include "platform/audio/FourCharCode.hpp"

#include <cstdint>
#include <optional>

namespace marlet::platform {

// An audio-settings dictionary: the entries a caller gives for a file or a capture output, each
// absent unless given.
struct AudioSettings {
    static constexpr std::uint32_t linearPCM = fourCharCode("lpcm");

    std::optional<std::uint32_t> formatID;
    std::optional<double> sampleRate;
    std::optional<std::uint32_t> numberOfChannels;
    std::optional<std::uint32_t> bitDepth;
    std::optional<bool> isFloat;
    std::optional<bool> isBigEndian;
    std::optional<bool> isNonInterleaved;

    bool operator==(const AudioSettings&) const = default;
};

} // namespace marlet::platform
