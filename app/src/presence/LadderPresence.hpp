#pragma once

namespace marlet {

enum class LadderState { rest, live, think, error };

// The ladder at the notch or in the menu bar. Main thread.
namespace LadderPresence {

void turnOff();
void setState(LadderState state);
LadderState state();

} // namespace LadderPresence
} // namespace marlet
