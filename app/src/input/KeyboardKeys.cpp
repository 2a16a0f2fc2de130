#include "input/KeyboardKeys.hpp"

namespace marlet::KeyboardKeys {

// Trigger keys are not checked yet.
void checkTriggerKeysAtLaunch() {}

} // namespace marlet::KeyboardKeys
