#include "shell/Autostart.hpp"

namespace marlet {

// Least body: launch at login is not kept yet; no legacy agent is ever found.
bool Autostart::legacyAgentExists() {
    return false;
}
void Autostart::migrateLegacyAgent() {}
void Autostart::applyFirstLaunchDefault() {}

} // namespace marlet
