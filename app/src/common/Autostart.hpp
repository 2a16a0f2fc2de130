#pragma once

#include "common/OnboardingMilestones.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Launch at login: the login item of the app's launch agent, registered with the system, and the
// legacy per-user launch agent of the former product, switched with launchctl and moved to the login
// item once. The local build has no launch at login. Main thread.
namespace marlet::Autostart {

inline constexpr std::string_view enabledKey = "marlet.autostart";
inline constexpr std::string_view decidedKey = "marlet.autostart.decided";
inline constexpr std::string_view agentPlistName = "com.marlet.agent.plist";
inline constexpr std::string_view legacyLabel = "com.local.veltane";
inline constexpr std::string_view loginItemsSettingsURL =
    "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";

// One line of the migration's outcome for the person (standard output in the service mode).
using Print = std::function<void(std::string_view line)>;

bool isEnabled();
void setEnabled(bool enabled);
void markDecided();
void applyFirstLaunchDefault();
bool shouldEnableByDefault();

bool legacyAgentExists();
std::string legacyAgentPath();
// The app's own launch agent, "~/Library/LaunchAgents/com.marlet.agent.plist", whether or not it
// exists.
std::string agentFilePath();
bool legacyAgentKeepAlive();
// Moves launch at login from the legacy agent to the login item; restores the agent when the login
// item cannot be registered. True when it migrated.
bool migrateLegacyAgent(const Print& print);

// Runs "/bin/launchctl" and answers everything it wrote.
std::string launchctl(const std::vector<std::string>& arguments);

} // namespace marlet::Autostart
