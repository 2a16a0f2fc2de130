#pragma once

#include "audio/MicInputKind.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// One input device as dictation sees it. Equal when all four fields are.
struct DictationMicrophone {
    std::string uid;
    std::string name;
    std::uint32_t transport = 0;              // 'bltn', 'usb ', 'blue', 'blea', ...
    std::optional<std::uint32_t> inputSource; // 'emic', 'line', ...; absent when unreadable

    // The Mac's own microphone: built in, not an external microphone or line input on the jack.
    bool isBuiltIn() const;
    bool isBluetooth() const;
    MicInputKind inputKind() const;
    // The started input as the press line names it: "<name> (<kind>)".
    std::string description() const;

    bool operator==(const DictationMicrophone&) const = default;
};

} // namespace marlet
