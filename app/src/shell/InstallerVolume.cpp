#include "shell/InstallerVolume.hpp"

namespace marlet {

// Least body: the installer volume is not looked for yet.
void InstallerVolume::scheduleCheck() {}

} // namespace marlet
