#pragma once

namespace marlet::InputRivals {

// Looks for other programs that tap the keyboard.
void startChecking();

} // namespace marlet::InputRivals
