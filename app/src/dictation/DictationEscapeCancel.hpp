#pragma once

#include "platform/desktop/KeyCodes.hpp"

#include <cstdint>

namespace marlet {

// Escape during a dictation recording cancels it.
namespace DictationEscapeCancel {

// What becomes of the cancelled recording: dropped, or recognised into the recent-dictations list
// only; nothing is inserted either way.
enum class Outcome { discard, historyOnly };

inline constexpr std::int64_t keyCode = platform::KeyCode::escape;
// Shift, Control, Option and Command; Fn and Caps Lock do not count.
inline constexpr std::uint64_t modifierMask = 0x1E0000;

// Whether the key-down cancels the recording: an Escape that is no autorepeat, posted by another
// source than the app itself, during a dictation (not a command, not the practice capture), with no
// modifier held beyond the dictation shortcut's own.
constexpr bool shouldCancel(bool recording, bool commandRecording, bool practiceCapturing,
                            bool postedByOtherSource, std::int64_t eventKeyCode, bool autorepeat,
                            std::uint64_t flags, std::uint64_t shortcutFlags) {
    return recording && !commandRecording && !practiceCapturing && postedByOtherSource &&
           eventKeyCode == keyCode && !autorepeat && ((flags & ~shortcutFlags) & modifierMask) == 0;
}

constexpr Outcome outcome(bool historyEnabled) {
    return historyEnabled ? Outcome::historyOnly : Outcome::discard;
}

} // namespace DictationEscapeCancel
} // namespace marlet
