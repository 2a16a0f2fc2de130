#pragma once

#include "platform/desktop/Event.hpp"

#include <optional>

namespace marlet::platform {

class InputSources;

// The system's own shortcuts for the previous and the next keyboard input source (symbolic hot
// keys 60 and 61 of "com.apple.symbolichotkeys", Control-Space and Control-Option-Space when the
// preferences do not exist), which the window server carries out on a key-down the taps let
// through: the selection moves to the neighbouring enabled source and the key reaches no
// application.
namespace InputSourceChords {

enum class Step { previous, next };

// The chord the key-down is, if any. Read again at every key with a modifier, as the system
// follows its preferences.
std::optional<Step> chordOf(const Event& event);
// Selects the enabled keyboard source before or after the selected one, round the list.
void take(InputSources& sources, Step step);

} // namespace InputSourceChords
} // namespace marlet::platform
