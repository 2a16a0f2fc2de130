#pragma once

#include <cstdint>
#include <vector>

namespace marlet::platform {

class InputSources;

// The system's own shortcuts for the previous and the next keyboard input source (symbolic hot
// keys 60 and 61 of "com.apple.symbolichotkeys", Control-Space and Control-Option-Space when the
// preferences do not exist), which the window server carries out on a key-down the taps let
// through (SystemChords): the selection moves to the neighbouring enabled source and the key
// reaches no application.
namespace InputSourceChords {

enum class Step { previous, next };

struct Chord {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0; // exactly these of Shift, Control, Option and Command
    Step step = Step::previous;
};

// The chords as the preferences set them now, read again at every call, as the system follows its
// preferences: one turned off, without a key a keyboard sends or without a modifier is none.
std::vector<Chord> current();
// Selects the enabled keyboard source before or after the selected one, round the list.
void take(InputSources& sources, Step step);

} // namespace InputSourceChords
} // namespace marlet::platform
