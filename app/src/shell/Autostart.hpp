#pragma once

#include <string>

// Launch at login.
namespace marlet::Autostart {

bool legacyAgentExists();
void migrateLegacyAgent();
void applyFirstLaunchDefault();
// "~/Library/LaunchAgents/com.marlet.agent.plist", whether or not it exists.
std::string agentFilePath();

} // namespace marlet::Autostart
