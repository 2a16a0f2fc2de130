#pragma once

// Launch at login.
namespace marlet::Autostart {

bool legacyAgentExists();
void migrateLegacyAgent();
void applyFirstLaunchDefault();

} // namespace marlet::Autostart
