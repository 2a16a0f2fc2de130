#pragma once

namespace marlet {

class InputRouter;

// The polish steps in the input router: Command-Option-Z typed by the person undoes the last
// correction (the polish key's taps belong to the layout switcher's gestures). The input tap's log
// asks it whether polishing is on.
namespace PolishInput {

void handleSteps(InputRouter& router);

} // namespace PolishInput
} // namespace marlet
