#pragma once

#include "platform/desktop/KeyCodes.hpp"

#include <cstdint>

namespace marlet {

namespace DictationStopPolicy {

inline constexpr std::int64_t returnKeyCode = platform::KeyCode::returnKey;
inline constexpr std::int64_t keypadEnterKeyCode = platform::KeyCode::keypadEnter;

// Whether a physical Return (or keypad Enter) ends the running dictation and submits after its
// delivery. `otherModifiers`: Shift, Control, Option or Command held beyond the dictation key's own.
constexpr bool returnSubmits(bool recording, bool commandRecording, bool physical, std::int64_t keyCode,
                             bool otherModifiers) {
    return recording && !commandRecording && physical &&
           (keyCode == returnKeyCode || keyCode == keypadEnterKeyCode) && !otherModifiers;
}

} // namespace DictationStopPolicy
} // namespace marlet
