#pragma once

#include "platform/audio/AudioPropertyAddress.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace marlet::platform {

// The value of an audio-object property: a 32-bit code or object number, a 32-bit float, a string,
// or a list of objects.
using AudioPropertyValue = std::variant<std::uint32_t, float, std::string, std::vector<AudioObjectID>>;

// The byte size the system reports for a value: 4 for numbers, 8 for a string (a reference), 4 per
// listed object.
inline std::uint32_t dataSize(const AudioPropertyValue& value) {
    if (const auto* list = std::get_if<std::vector<AudioObjectID>>(&value)) {
        return static_cast<std::uint32_t>(list->size() * sizeof(AudioObjectID));
    }
    return std::holds_alternative<std::string>(value) ? 8 : 4;
}

} // namespace marlet::platform
