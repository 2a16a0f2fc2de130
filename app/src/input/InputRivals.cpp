#include "input/InputRivals.hpp"

namespace marlet::InputRivals {

// Rival taps are not looked for yet.
void startChecking() {}

} // namespace marlet::InputRivals
