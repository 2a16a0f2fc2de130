#include "shell/Autostart.hpp"

#include "platform/foundation/Files.hpp"

namespace marlet {

// Least body: launch at login is not kept yet; no legacy agent is ever found.
bool Autostart::legacyAgentExists() {
    return false;
}
void Autostart::migrateLegacyAgent() {}
void Autostart::applyFirstLaunchDefault() {}

std::string Autostart::agentFilePath() {
    return (platform::Files::home() / "Library/LaunchAgents/com.marlet.agent.plist").string();
}

} // namespace marlet
