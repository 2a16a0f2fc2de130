#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/desktop/KeyCodes.hpp"

#include <cstdint>

namespace marlet {

// Escape during a dictation recording cancels it.
namespace DictationEscapeCancel {

// What becomes of the cancelled recording.
enum class Outcome { discard, historyOnly };

inline constexpr std::int64_t keyCode = platform::KeyCode::escape;
// Shift, Control, Option and Command; Fn and Caps Lock do not count.
inline constexpr std::uint64_t modifierMask = ShortcutBinding::fourModifierMask;

// Whether the key-down cancels the recording: a physical Escape without autorepeat during a
// dictation (not a command, not the practice capture), with no modifier held beyond the dictation
// hotkey's own.
constexpr bool shouldCancel(bool dictationRecording, bool commandRecording, bool practiceCapturing,
                            bool physical, std::int64_t eventKeyCode, bool autorepeat, std::uint64_t flags,
                            std::uint64_t dictationModifiers) {
    return dictationRecording && !commandRecording && !practiceCapturing && physical &&
           eventKeyCode == keyCode && !autorepeat && ((flags & ~dictationModifiers) & modifierMask) == 0;
}

} // namespace DictationEscapeCancel
} // namespace marlet
