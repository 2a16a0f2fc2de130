#pragma once

namespace marlet::KeyboardKeys {

// Checks that the trigger keys exist on the attached keyboards and logs them.
void checkTriggerKeysAtLaunch();

} // namespace marlet::KeyboardKeys
