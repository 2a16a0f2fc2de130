#pragma once

#include <cstdint>

namespace marlet {

class InputRouter;

// The polish steps in the input router: Command-Option-Z typed by the person undoes the last
// correction (the polish key's taps belong to the layout switcher's gestures). The input tap's log
// asks it whether polishing is on.
namespace PolishInput {

void handleSteps(InputRouter& router);
// Whether a key-down is Command-Option-Z where the person types: the key that types "z" on their
// layout (whatever Option makes of it) with Command and Option and nothing else.
bool isUndoChord(std::uint16_t keyCode, std::uint64_t flags);

} // namespace PolishInput
} // namespace marlet
